import type { Reroute } from '@sveltejs/kit';

// The boot page's own path stands for the root, the dashboard's route.
export const reroute: Reroute = ({ url }) => (url.pathname === '/index.html' ? '/' : undefined);
