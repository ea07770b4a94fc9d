// A `get_clips` answer asked with `since`: the store's revision and the list,
// which is left out (null) while the store is unchanged since that revision.

export function read_clips_answer(answer: unknown): { tuples: unknown; revision: string | null } {
	if (Array.isArray(answer) || typeof answer !== 'object' || answer === null)
		return { tuples: answer, revision: null };
	const { clips, revision } = answer as Record<string, unknown>;
	return { tuples: clips, revision: typeof revision === 'string' && revision !== '' ? revision : null };
}
