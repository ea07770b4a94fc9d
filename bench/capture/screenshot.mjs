// A screenshot-like picture for the capture benchmark: a desktop with a
// title bar, a side bar, a page of text strokes and a noisy photo, so that
// its PNG is as large as a real screen's (several MB at 3840 x 2160), not
// the few hundred KB a regular pattern packs into.

// xorshift32: the same picture at every run.
function rng() {
  let s = 0x9e3779b9;
  return () => {
    s ^= s << 13;
    s ^= s >>> 17;
    s ^= s << 5;
    return s >>> 0;
  };
}

export function screenshotPixels(width, height) {
  const rgba = Buffer.alloc(width * height * 4);
  const put = (x, y, r, g, b) => {
    const p = (y * width + x) * 4;
    rgba[p] = r;
    rgba[p + 1] = g;
    rgba[p + 2] = b;
    rgba[p + 3] = 255;
  };
  const fill = (x0, y0, x1, y1, rgb) => {
    x1 = Math.min(x1, width);
    y1 = Math.min(y1, height);
    for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) put(x, y, (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
  };
  const next = rng();
  fill(0, 0, width, height, 0xf4f5f7);
  fill(0, 0, width, 48, 0x2b2f36);
  fill(0, 48, 360, height, 0xe3e6ea);
  fill(380, 80, width / 2 + 200, height - 60, 0xffffff);
  for (let line = 110; line + 22 < height - 80; line += 34) {
    let x = 420;
    const end = width / 2 + 120 - (next() % 400);
    while (x + 12 < end) {
      const word = 3 + (next() % 9);
      for (let k = 0; k < word && x + 12 < end; k++, x += 13) {
        for (let stroke = 0; stroke < 5; stroke++) {
          const gx = x + (next() % 10), gy = line + (next() % 16);
          const tone = 30 + (next() % 40);
          fill(gx, gy, gx + 2, gy + 2 + (next() % 5), tone * 0x010101);
        }
      }
      x += 10;
    }
  }
  for (let y = 80; y + 40 < height; y += 56) fill(24, y, 300, y + 28, 0xcdd2d9);
  const px0 = width / 2 + 260, py0 = 120, px1 = width - 80, py1 = height - 200;
  const clamp = (v) => Math.max(0, Math.min(255, Math.trunc(v)));
  for (let y = py0; y < py1; y++) {
    for (let x = px0; x < px1; x++) {
      const u = (x - px0) / (px1 - px0), v = (y - py0) / (py1 - py0);
      const sky = 0.5 + 0.5 * Math.sin(u * 6 + v * 3);
      const n = (next() % 17) - 8;
      put(x, y, clamp(80 + 120 * sky * (1 - v) + n), clamp(120 + 80 * v + n), clamp(160 + 90 * (1 - sky) + n));
    }
  }
  return { width, height, rgba };
}
