// Vitest set-up for every test file (vite.config.ts): the missing browser parts
// the pages use, reset between tests.

import { afterEach } from 'vitest';
import { installAnimate } from './animate';
import { installMatchMedia, setReducedMotion } from './media';

installMatchMedia();
installAnimate();

afterEach(() => {
	setReducedMotion(false);
	localStorage.clear();
});
