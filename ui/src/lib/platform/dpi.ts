// Sizes and positions in logical (scaled) or physical (device) pixels.

export class LogicalSize {
	readonly type = 'Logical';
	constructor(
		readonly width: number,
		readonly height: number
	) {}
	toPhysical(scale: number): PhysicalSize {
		return new PhysicalSize(this.width * scale, this.height * scale);
	}
}

export class PhysicalSize {
	readonly type = 'Physical';
	constructor(
		readonly width: number,
		readonly height: number
	) {}
	toLogical(scale: number): LogicalSize {
		return new LogicalSize(this.width / scale, this.height / scale);
	}
}

export class LogicalPosition {
	readonly type = 'Logical';
	constructor(
		readonly x: number,
		readonly y: number
	) {}
	toPhysical(scale: number): PhysicalPosition {
		return new PhysicalPosition(this.x * scale, this.y * scale);
	}
}

export class PhysicalPosition {
	readonly type = 'Physical';
	constructor(
		readonly x: number,
		readonly y: number
	) {}
	toLogical(scale: number): LogicalPosition {
		return new LogicalPosition(this.x / scale, this.y / scale);
	}
}
