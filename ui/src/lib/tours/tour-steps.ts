// The two onboarding tours' step tables. Elements are marked with the
// attribute `data-tour`; a step's selector names one.

export type Placement = 'below' | 'above' | 'center';

/** The settings tour's Spaces step lights the tab's list of spaces. */
export const SPACES_STEP_SELECTOR = '[data-tour="settings-spaces"]';

export interface TourStep {
	selector: string | null;
	title: string;
	description: string;
	placement?: Placement;
	optional?: boolean;
	/** Runs before the step is positioned, e.g. to switch tabs. */
	prepare?: () => Promise<void>;
}

/** The Spaces step names the Add chip, which sits at the strip's far end. */
export async function reveal_add_chip(root: ParentNode = document): Promise<void> {
	const strip = root.querySelector<HTMLElement>('[data-tour="spaces-strip"]');
	if (strip) strip.scrollLeft = strip.scrollWidth;
}

const ready_text = (mac: boolean) =>
	mac
		? 'Open Settings anytime: click the Corvane menu bar icon → Control → Settings, or press ⌘, (Command + Comma). That’s where you’ll find Spaces, Universal Paste, shortcuts, and more.'
		: 'Open Settings anytime: click the Corvane tray icon → Control → Settings, or press Ctrl+, (Control + Comma). That’s where you’ll find Spaces, Universal Paste, shortcuts, and more.';

/** The dashboard tour; the last text names the keys of the user's system. */
export function dashboard_tour_steps(userAgent = navigator.userAgent): TourStep[] {
	return [
		{
			selector: null,
			placement: 'center',
			title: 'Welcome to Corvane',
			description:
				'A quick tour of your clipboard dashboard. We’ll highlight each area one by one — take a moment with every step.'
		},
		{
			selector: '[data-tour="brand"]',
			placement: 'below',
			title: 'Corvane',
			description: 'Your clipboard home. Everything you copy is organized here.'
		},
		{
			selector: '[data-tour="search"]',
			placement: 'below',
			title: 'Search',
			description: 'Type to filter your history instantly — text, links, code, colors, and more.'
		},
		{
			selector: '[data-tour="spaces-strip"]',
			placement: 'below',
			prepare: () => reveal_add_chip(),
			title: 'Spaces',
			description:
				'Filter by space like Text, Links, Code, Images, and Colors. Drag tabs to reorder. Tap Add to create your own.'
		},
		{
			selector: '[data-tour="cards"]',
			placement: 'above',
			title: 'Clipboard history',
			description:
				'Every capture lands here as a card. Open a card to pin, save, rename, add stickers, or set an auto-expire timer.'
		},
		{
			selector: '[data-tour="theme-toggle"]',
			placement: 'below',
			title: 'Appearance',
			description: 'Switch between light and dark themes anytime.'
		},
		{
			selector: '[data-tour="clear-history"]',
			placement: 'below',
			title: 'Clear history',
			description: 'Wipe the visible clipboard history when you want a clean slate.'
		},
		{
			selector: null,
			placement: 'center',
			title: 'You’re ready',
			description: ready_text(userAgent.includes('Mac'))
		}
	];
}

export type SettingsTab = 'General' | 'Spaces' | 'Shortcuts';

/**
 * The settings tour. `select_tab` switches the page to a tab and settles once
 * the page has redrawn and measured its tab bar.
 */
export function settings_tour_steps(select_tab: (tab: SettingsTab) => Promise<void>): TourStep[] {
	const on = (tab: SettingsTab) => () => select_tab(tab);
	return [
		{
			selector: null,
			placement: 'center',
			title: 'Welcome to Settings',
			description:
				'This tour covers Settings only — Spaces, Universal Paste, shortcuts, and appearance. Each feature is highlighted one by one.'
		},
		{
			selector: '[data-tour="settings-tabs"]',
			placement: 'below',
			prepare: on('General'),
			title: 'Sections',
			description: 'Jump between General, Spaces, and Shortcuts. We’ll visit each area next.'
		},
		{
			selector: '[data-tour="settings-appearance"]',
			placement: 'below',
			prepare: on('General'),
			title: 'Appearance',
			description: 'Choose light or dark for Corvane.'
		},
		{
			selector: '[data-tour="settings-universal-paste"]',
			placement: 'below',
			prepare: on('General'),
			title: 'Universal Paste',
			description:
				'Turn this on to paste copied items one by one in the order you copied them — a fast queue for multi-step pasting.'
		},
		{
			selector: SPACES_STEP_SELECTOR,
			placement: 'below',
			prepare: on('Spaces'),
			title: 'Spaces',
			description:
				'Rename spaces, change colors, hide built-ins, or create custom spaces. Changes show up on your dashboard strip.'
		},
		{
			selector: '[data-tour="settings-shortcut"]',
			placement: 'below',
			prepare: on('Shortcuts'),
			title: 'Global shortcuts',
			description:
				'Set the shortcut that opens Corvane from anywhere. You can also change the Universal Paste Queue shortcut below.'
		},
		{
			// Beside the Onboarding rows it names, not over them.
			selector: '[data-tour="settings-onboarding"]',
			placement: 'above',
			prepare: on('General'),
			title: 'Settings tour complete',
			description: 'You’re set. Replay the dashboard or settings tour anytime from this Onboarding section.'
		}
	];
}
