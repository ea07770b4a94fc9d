// `get_clips` as the native side answers it: without `since` the list; with
// it the store's revision and nothing while the store is unchanged since,
// what changed since a list it still remembers (the rows new or different
// and the order of ids), or the whole list.

type Tuple = unknown[];

export interface FakeClipStore {
	clips: Tuple[];
	readonly revision: string;
	/** Every answer to a `since` ask: "whole", "changes" or "unchanged". */
	readonly forms: string[];
	/** The store's clips become `next`, at a new revision. */
	change(next: Tuple[]): void;
	/** The lists answered so far are forgotten (the native side keeps a few). */
	forget(): void;
	answer(args: Record<string, unknown>): unknown;
}

const same = (a: Tuple, b: Tuple) => a.length === b.length && a.every((v, i) => v === b[i]);

export function fake_clip_store(clips: Tuple[], prefix = '7'): FakeClipStore {
	let count = 1;
	const answered = new Map<string, Tuple[]>();
	const store: FakeClipStore = {
		clips,
		forms: [],
		get revision() {
			return `${prefix}.${count}`;
		},
		change(next) {
			store.clips = next;
			count++;
		},
		forget() {
			answered.clear();
		},
		answer({ since, limit }) {
			const list = typeof limit === 'number' ? store.clips.slice(0, limit) : store.clips;
			if (typeof since !== 'string') return list;
			const revision = store.revision;
			if (since === revision) {
				store.forms.push('unchanged');
				return { revision, clips: null };
			}
			const before = answered.get(since);
			answered.set(revision, list);
			if (!before) {
				store.forms.push('whole');
				return { revision, clips: list };
			}
			const held = new Map(before.map((row) => [row[3], row]));
			const changed = list.filter((row) => !held.has(row[3]) || !same(held.get(row[3])!, row));
			store.forms.push('changes');
			return { revision, clips: null, changed, order: list.map((row) => row[3]) };
		}
	};
	return store;
}
