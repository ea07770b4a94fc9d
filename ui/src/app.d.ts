// See https://svelte.dev/docs/kit/types#app.d.ts
declare global {
	namespace App {}

	/** The update manifest's https address, given to the build (vite.config.ts). */
	const __CORVANE_UPDATE_ENDPOINT__: string;
}

export {};
