// Test helpers for the pages: the fake native program and second pages.
//
//     const bridge = installFakeBridge({ label: 'popup', answers: { get_clips: [] } });
//     bridge.answer('get_clip_content', ({ id }) => `text ${id}`);
//     bridge.reject('copy_clip', 'failed to write clipboard');
//     bridge.dispatch('clips-changed');          // a native event to this page
//     await settle();                            // let answers and handlers run
//     expect(bridge.callsOf('copy_clip')).toEqual([{ content: 'x' }]);
//     afterEach(() => bridge.uninstall());

export {
	installFakeBridge,
	rejection,
	settle,
	type Answer,
	type Call,
	type FakeBridge,
	type FakeBridgeOptions
} from './fake-bridge';
export { loadPageModules } from './second-page';
export { installMatchMedia, setReducedMotion } from './media';
export { installAnimate } from './animate';
export { fake_clip_store, type FakeClipStore } from './clip-store';
