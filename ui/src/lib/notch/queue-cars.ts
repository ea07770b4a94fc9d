// The paste queue drawn as a train: cars keep their keys while the queue
// moves, so the ones that stay do not redraw.

import { classify_queued_text } from './notch-format';

export interface Car {
	key: number;
	text: string;
	category: string;
}

/**
 * The cars for the queue's first texts `items`: the cars still queued (those
 * after the ones that left the front) are kept, the others are new.
 */
export function next_cars(cars: Car[], items: string[], new_key: () => number): Car[] {
	let t = 0;
	const matches = (from: number) => {
		const rest = cars.length - from;
		if (rest > items.length) return false;
		for (let i = 0; i < rest; i++) if (cars[from + i].text !== items[i]) return false;
		return true;
	};
	while (t < cars.length && !matches(t)) t++;
	return items.map((text, i) =>
		t + i < cars.length ? cars[t + i] : { key: new_key(), text, category: classify_queued_text(text) }
	);
}
