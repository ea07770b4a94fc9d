// Texts of the notch page: clock forms, two-digit numbers, link and e-mail
// parts, and the kind of a queued text.

import { parse_color } from '$lib/text';

export const two_digits = (n: number) => String(Math.max(0, Math.floor(n))).padStart(2, '0');

/** 1h05 (compact) or 1:05:09 (full) from an hour on; 4:07 below it. */
export function clock_text(seconds: number, compact: boolean): string {
	const s = Math.max(0, Math.floor(seconds));
	const h = Math.floor(s / 3600);
	const m = Math.floor((s % 3600) / 60);
	const sec = s % 60;
	if (h > 0) return compact ? `${h}h${two_digits(m)}` : `${h}:${two_digits(m)}:${two_digits(sec)}`;
	return `${Math.floor(s / 60)}:${two_digits(sec)}`;
}

/** Collapses runs of white space into single blanks. */
export const collapse = (text: string) => text.replace(/\s+/g, ' ').trim();

/** A link as host (without a leading "www.") and path with query (without a trailing "/"). */
export function link_parts(text: string): { host: string; path: string } {
	try {
		const url = new URL(text.trim());
		const path = `${url.pathname}${url.search}`.replace(/\/$/, '');
		return { host: url.host.replace(/^www\./i, ''), path };
	} catch {
		return { host: collapse(text), path: '' };
	}
}

export function email_parts(text: string): { local: string; domain: string } {
	const t = text.trim();
	const at = t.indexOf('@');
	return at < 0 ? { local: t, domain: '' } : { local: t.slice(0, at), domain: t.slice(at + 1) };
}

const CODE_WORDS = /(^|[^A-Za-z0-9_])(fn|let|const|def|import|function) /;

/** The category a queued text is drawn with. */
export function classify_queued_text(raw: string): string {
	const text = raw.trim();
	if (parse_color(text)) return 'color';
	if (/^https?:\/\//i.test(text)) return 'link';
	if (/^[^\s@]+@[^\s@]*\.[^\s@]*$/.test(text)) return 'email';
	if (CODE_WORDS.test(text) || text.includes('=>')) return 'code';
	if (/^[0-9.-]+$/.test(text)) return 'number';
	return 'text';
}
