// Counts in the user's number format, with one formatter per page.

let format: Intl.NumberFormat | undefined;

export function format_count(n: number): string {
	format ??= new Intl.NumberFormat();
	return format.format(n);
}
