// jsdom has no Web Animations; Svelte's transitions and the pages' own
// animations need `element.animate`. This stand-in runs an animation as a
// timer of its duration (so fake timers drive it) and then finishes it.

type FakeAnimation = Pick<Animation, 'finished' | 'cancel' | 'finish' | 'play' | 'pause'> & {
	playState: AnimationPlayState;
	currentTime: number | null;
	onfinish: ((this: Animation, ev: AnimationPlaybackEvent) => unknown) | null;
	effect: AnimationEffect | null;
};

function fake_animate(this: Element, _frames: unknown, options?: number | KeyframeAnimationOptions): Animation {
	const duration = Number(typeof options === 'number' ? options : (options?.duration ?? 0)) || 0;
	const start = Date.now();
	let resolve!: (a: Animation) => void;
	let reject!: (e: unknown) => void;
	const finished = new Promise<Animation>((res, rej) => {
		resolve = res;
		reject = rej;
	});
	finished.catch(() => {}); // a cancelled animation's rejection is for those who wait on it
	let timer: ReturnType<typeof setTimeout> | undefined;
	const animation: FakeAnimation = {
		playState: 'running',
		get currentTime() {
			return this.playState === 'finished' ? duration : Math.min(duration, Date.now() - start);
		},
		set currentTime(_v) {},
		onfinish: null,
		effect: null,
		finished,
		finish() {
			if (animation.playState !== 'running') return;
			clearTimeout(timer);
			animation.playState = 'finished';
			animation.onfinish?.call(animation as unknown as Animation, {} as AnimationPlaybackEvent);
			resolve(animation as unknown as Animation);
		},
		cancel() {
			if (animation.playState === 'idle' || animation.playState === 'finished') return;
			clearTimeout(timer);
			animation.playState = 'idle';
			reject(new DOMException('The animation was cancelled', 'AbortError'));
		},
		play() {},
		pause() {}
	};
	timer = setTimeout(() => animation.finish(), duration);
	return animation as unknown as Animation;
}

/** Installs `animate` (and an empty `getAnimations`) on elements where missing. */
export function installAnimate(win: Window = window): void {
	const proto = (win as Window & typeof globalThis).Element.prototype;
	if (typeof proto.animate !== 'function') proto.animate = fake_animate as Element['animate'];
	if (typeof proto.getAnimations !== 'function') proto.getAnimations = () => [];
}
