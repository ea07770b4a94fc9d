// Replaying the dashboard tour from the settings window in the real program:
// the dashboard comes up over another program's window and takes the keys,
// so the tour's Escape reaches it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { invoke, programPerFile } from './harness.js';
import { activeWindow, key, startPasteTarget, windowId } from './desktop.js';
import { pagesOf } from './pages.js';

const t = programPerFile();
const TOUR = '[role="dialog"][aria-label="Guided tour"]';

const tourShown = async () => {
  await t.use('main');
  return t.p.session.executeScript(`return !!document.querySelector('${TOUR}')`);
};

test('Replay of the dashboard tour raises and focuses the dashboard; Escape there ends the tour', async () => {
  const pages = pagesOf(t.p);
  await pages.use('main');
  await pages.storage.set('corvane.v2_dashboard_tour_completed', 'true');
  await pages.storage.set('corvane.v2_settings_tour_completed', 'true');
  await pages.reload();
  await pages.byRole('navigation', 'Filter clips');
  // The hidden settings page offered its own tour at start: start it again as a user who has seen it.
  await pages.use('settings');
  await pages.reload();
  const mainId = windowId(t.p.env, 'Corvane');

  // Another program's window over the dashboard, then the settings window over both.
  const other = await startPasteTarget(t.p.env, t.p.waitFor);
  try {
    await other.focus();
    const settingsId = windowId(t.p.env, 'Corvane Settings');
    await invoke(t.p.session, 'show_settings_window');
    await t.p.waitFor('settings focused', async () => activeWindow(t.p.env) === settingsId);
    await pages.use('settings');
    // Pressed in the page: the driver's own click does not return while another
    // program's window is on the desktop.
    const replay = await pages.byRole('button', 'Replay dashboard tour');
    await t.p.session.executeScript('arguments[0].click()', replay);

    await t.p.waitFor('the dashboard focused', async () => activeWindow(t.p.env) === mainId);
    await t.p.waitFor('the tour on the dashboard', tourShown);
    assert.ok(await pages.byText('Welcome to Corvane'));
    key(t.p.env, 'Escape');
    await t.p.waitFor('the tour ended by Escape', async () => !(await tourShown()));
    assert.equal(await pages.storage.get('corvane.v2_dashboard_tour_completed'), 'true');
    assert.equal(activeWindow(t.p.env), mainId, 'the dashboard kept the focus');
  } finally {
    other.stop();
  }
});
