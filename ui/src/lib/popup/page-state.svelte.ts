// Everything the popup page holds, in one place: the lifecycle, the list, the
// row actions and the dock read and change these fields.

import type { DownloadRecord } from '$lib/clips';
import { empty_category_data, type CategoryData } from './categories';
import { new_open_gate } from './open-gate';
import { PAGE_SIZE } from './paging';
import type { ActionMemory } from './row-action-rules';
import type { ListedRows, PopupRow } from './rows';
import type { IdMap } from './store';

export class PopupState {
	// Lifecycle: plain fields are never drawn.
	gate = new_open_gate();
	openGeneration = 0;
	opening = false;
	lastOpenStamp = 0;
	windowDragging = false;
	focusGraceUntil = 0;
	shown = $state(false);
	/** The first open has run: the shell is built from then on. */
	everShown = $state(false);
	revealed = $state(false);
	splashVisible = $state(false);
	splashLeaving = $state(false);
	animationsOn = $state(false);
	closing = $state(false);
	theme = $state<'light' | 'dark'>('light');

	// The list.
	rows = $state.raw<PopupRow[]>([]);
	/** The number of the latest rows load: an older answer that lands after it is dropped. */
	loadSeq = 0;
	/** An open's load has not landed yet: a later load that lands first stands for it. */
	openLoadPending = false;
	/** The last answer's rows and the store revision they were read at. */
	listed: ListedRows | null = null;
	searchText = $state('');
	filter = $state('all');
	selectedIndex = $state(0);
	/** The keys or the pointer moved the selection since the open: the
	 * open's own load then keeps the chosen clip instead of the first row. */
	selectionChosen = false;
	/** Where the last pointer move was on the screen, and whether it moved
	 * from there: rows moving under a resting pointer select nothing. */
	pointerX = NaN;
	pointerY = NaN;
	pointerMoved = false;
	pageSize = $state(PAGE_SIZE);
	/** The list's scroll offset as its last scroll event left it. */
	listScrollTop = 0;
	copiedId = $state<number | null>(null);
	picking = $state(false);
	stats = $state<{ total: number; today: number } | null>(null);
	guardUntil = 0;
	savesInFlight = 0;
	dropSettling = $state(false);
	/** Wall clock in seconds, advanced by the one-second sweep (countdowns). */
	nowS = $state(Math.floor(Date.now() / 1000));

	// Client-storage data.
	priority = $state.raw<number[]>([]);
	titles = $state.raw<IdMap>({});
	stickers = $state.raw<IdMap>({});
	backups: IdMap = {};
	pausedTimers = $state.raw<Record<string, number>>({});
	categories = $state.raw<CategoryData>(empty_category_data());

	// Queue and dock.
	queueOn = $state(false);
	queueItems = $state.raw<string[]>([]);
	pasteShortcut = $state('');
	sheetOpen = $state(false);
	clearConfirmOpen = $state(false);

	// Row actions and drag ordering.
	renamingId = $state<number | null>(null);
	downloadingIds = $state.raw<number[]>([]);
	downloadedId = $state<number | null>(null);
	download = $state<DownloadRecord | null>(null);
	downloadRuns = 0;
	formatCopiedKey = $state<string | null>(null);
	rowDragId = $state<number | null>(null);
	dropTargetId = $state<number | null>(null);
	dropAfter = $state(false);
	suppressClick = false;
	fastMoveUntil = $state(0);
	landingId = $state<number | null>(null);
	justDroppedId = $state<number | null>(null);
	actionMemory: ActionMemory = { key: '', deadline: 0 };
}
