// The update dialog's texts that are built from the running version and the
// manifest's notes.

const CLIPS_STAY = 'Your clips, pins and spaces stay exactly as they are.';

/** "You have 2.2.1. " before the reassurance, when the running version is known. */
export function update_sub_line(running: string): string {
	return running ? `You have ${running}. ${CLIPS_STAY}` : CLIPS_STAY;
}

/** The release notes' lines, as the manifest breaks them (blank lines at either end dropped). */
export function note_lines(notes: string | undefined): string[] {
	const lines = (notes ?? '').split(/\r\n|\r|\n/).map((line) => line.trimEnd());
	while (lines.length > 0 && lines[0].trim() === '') lines.shift();
	while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
	return lines;
}
