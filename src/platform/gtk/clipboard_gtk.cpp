#include "platform/gtk/clipboard_gtk.h"

#include <gtk/gtk.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "base/capture_trace.h"
#include "base/log.h"
#include "platform/gtk/clipboard_image_codec.h"
#include "platform/gtk/main_thread.h"
#include "platform/gtk/selection_reader.h"
#include "platform/png/plain_png.h"

namespace corvane::platform::gtk {
namespace {

using namespace std::chrono_literals;

// A write that the main loop has not started by then counts as failed (and
// is never made).
constexpr auto kTextTimeout = 2000ms;
constexpr auto kImageTimeout = 4000ms;
// A read gives up when the owner sends nothing for this long; a transfer
// that keeps moving is read to its end, however long it is.
constexpr auto kOwnerSilence = 1500ms;
// Waits at least this long also look at the owner themselves.
constexpr auto kOwnerRecheckAfter = 1000ms;

const char* const kTextTargets[] = {"UTF8_STRING", "text/plain;charset=utf-8", "STRING"};
const char* const kImageTargets[] = {"image/png", "image/bmp", "image/x-bmp", "image/jpeg"};
constexpr char kSecretHint[] = "x-kde-passwordManagerHint";
constexpr char kTooLarge[] = "it is larger than 512 MiB";
static_assert(SelectionReader::kMaxBytes == max_image_bytes);

GtkClipboard* system_clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

// UTF-8 check with a fast path for runs of ASCII; like g_utf8_validate, an
// embedded NUL counts as invalid.
bool valid_utf8_text(const char* p, std::size_t n) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull, kLow = 0x0101010101010101ull;
  const char* end = p + n;
  while (p < end) {
    if (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      if (((w & kHigh) | ((w - kLow) & ~w & kHigh)) == 0) {
        p += 8;
        continue;
      }
    }
    const char* stop = std::min(end, p + 64);
    const char* bad = nullptr;
    // g_utf8_validate stops at a NUL within the length, reporting it.
    if (!g_utf8_validate(p, stop - p, &bad)) {
      if (stop == end || bad == p || *bad == '\0' || stop - bad > 3) return false;
      // A sequence cut by the window: go on from where it starts.
      stop = bad;
    }
    p = stop;
  }
  return true;
}

std::string latin1_to_utf8(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  for (unsigned char c : in) {
    if (c < 0x80) {
      out.push_back(char(c));
    } else {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// What the current owner offers, asked once per clipboard content.
struct Offer {
  std::uint32_t seq = 0;
  bool asked = false;
  bool silent = false;     // the owner does not answer: every read fails at once
  bool too_large = false;  // it sent more than a transfer may bring: likewise
  std::optional<std::vector<Atom>> targets;
};

struct GtkClipboardFacility final : Clipboard {
  std::atomic<std::uint32_t> sequence{1};
  // The window through which GTK owns the clipboard for our own writes, and
  // what we put there: our own entry is answered from memory.
  std::atomic<Window> own_window{kNone};
  // The owner named by the last notice (reader lock held).
  Window heard_owner = kNone;
  std::mutex own_m;
  std::shared_ptr<const std::string> own_text;
  std::shared_ptr<const RgbaImage> own_image;

  // Counts the texts given to other programs from our own entries, and
  // knows whether our latest text entry is still on the clipboard.
  std::mutex reads_m;
  std::condition_variable reads_cv;
  std::uint64_t reads = 0;
  std::uint64_t text_entries = 0;  // made so far; the latest is current
  bool text_entry_held = false;

  std::mutex reader_m;  // one reader at a time
  SelectionReader reader;
  bool reader_ok = false;
  Offer offer;
  int wake_fd = -1;

  void open_reader() {
    wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    reader_ok = reader.open([this](Window owner) { on_owner_change(owner); }, kOwnerSilence);
    if (!reader_ok) log_line("the clipboard cannot be watched (no display or no XFixes)");
    if (reader_ok) heard_owner = reader.owner();
  }

  void bump() {
    // Never wraps to 0: 0 means "no clipboard" to readers.
    if (sequence.fetch_add(1) + 1 == 0) sequence.store(1);
  }
  // Our own writes move the number at once, as a write does on other
  // systems; the owner notice each of them brings later is not counted.
  void on_owner_change(Window owner) {
    heard_owner = owner;
    if (owner == kNone || owner != own_window.load()) bump();
  }
  // Main thread, right after GTK took the clipboard for a write of ours.
  void note_own_change(std::shared_ptr<const std::string> text,
                       std::shared_ptr<const RgbaImage> image) {
    {
      std::lock_guard lock(own_m);
      own_text = std::move(text);
      own_image = std::move(image);
    }
    own_window = gdk_clipboard_owner();
    bump();
  }

  std::uint32_t sequence_number() override {
    // Hears owner changes that came while nobody waited; never blocks.
    if (reader_ok && reader_m.try_lock()) {
      reader.pump();
      reader_m.unlock();
    }
    return sequence.load();
  }

  // Reader lock held. True when the clipboard is our own entry.
  bool own() {
    const Window mine = own_window.load();
    return mine != kNone && reader.owner() == mine;
  }

  // Reader lock held.
  Offer& current_offer() {
    reader.pump();
    const std::uint32_t seq = sequence.load();
    if (offer.seq != seq || !offer.asked) {
      offer = Offer{};
      offer.seq = seq;
      offer.asked = true;
      SelectionReader::Outcome outcome{};
      offer.targets = reader.targets(outcome);
      offer.silent = outcome == SelectionReader::Outcome::silent;
      // A new owner came during the question: ask it at the next read.
      offer.asked = outcome != SelectionReader::Outcome::superseded;
      capture_mark("targets");
    }
    return offer;
  }

  static bool listed(const Offer& o, Atom a) {
    return std::find(o.targets->begin(), o.targets->end(), a) != o.targets->end();
  }

  template <std::size_t N>
  std::optional<bool> offers_any(const char* const (&names)[N]) {
    Offer& o = current_offer();
    if (!o.targets) return std::nullopt;
    for (const char* name : names)
      if (listed(o, reader.atom(name))) return true;
    return false;
  }

  // Converts to the first of `names` the owner lists (or, when it lists
  // nothing, to each in turn) and hands each answer to `accept` until it
  // takes one. Fails at once when the owner does not answer.
  template <std::size_t N, class Accept>
  bool convert_first(const char* const (&names)[N], Accept accept, std::string& error) {
    using Outcome = SelectionReader::Outcome;
    Offer& o = current_offer();
    if (o.silent || o.too_large) {
      error = o.silent ? "the clipboard owner does not answer" : kTooLarge;
      return false;
    }
    for (const char* name : names) {
      const Atom target = reader.atom(name);
      if (o.targets && !listed(o, target)) continue;
      SelectionReader::Transfer t = reader.convert(target);
      switch (t.outcome) {
        case Outcome::silent:
          o.silent = true;
          error = "the clipboard owner stopped sending";
          return false;
        case Outcome::too_large:
          o.too_large = true;
          log_line(std::string("a copy was given up: ") + kTooLarge + " (" + name + ")");
          error = kTooLarge;
          return false;
        case Outcome::superseded:
          error = "the clipboard changed during the read";
          return false;
        case Outcome::ok:
          if (accept(name, t.bytes)) return true;
          break;
        case Outcome::refused:
          break;
      }
    }
    return false;
  }

  std::optional<bool> offers_text() override {
    std::lock_guard lock(reader_m);
    if (!reader_ok) return std::nullopt;
    if (own()) {
      std::lock_guard l(own_m);
      return own_text != nullptr;
    }
    return offers_any(kTextTargets);
  }

  std::optional<bool> offers_image() override {
    std::lock_guard lock(reader_m);
    if (!reader_ok) return std::nullopt;
    if (own()) {
      std::lock_guard l(own_m);
      return own_image != nullptr;
    }
    return offers_any(kImageTargets);
  }

  Result<std::string> get_text() override {
    using TextResult = Result<std::string>;
    std::lock_guard lock(reader_m);
    if (!reader_ok) return TextResult::fail("no clipboard");
    if (own()) {
      std::lock_guard l(own_m);
      if (own_text) return TextResult::ok(*own_text);
      return TextResult::fail("no text on the clipboard");
    }
    std::string text, error = "no text on the clipboard";
    bool got = convert_first(
        kTextTargets,
        [&](const char* name, std::string& bytes) {
          while (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
          if (std::strcmp(name, "STRING") == 0) {
            text = latin1_to_utf8(bytes);
            return true;
          }
          if (!valid_utf8_text(bytes.data(), bytes.size())) return false;
          text = std::move(bytes);
          return true;
        },
        error);
    capture_mark("text transfer");
    return got ? TextResult::ok(std::move(text)) : TextResult::fail(error);
  }

  Result<RgbaImage> get_image() override {
    std::lock_guard lock(reader_m);
    if (!reader_ok) return fail("no clipboard");
    if (own()) {
      std::lock_guard l(own_m);
      if (own_image) return Result<RgbaImage>::ok(*own_image);
      return fail("no image on the clipboard");
    }
    std::string bytes, error = "no image on the clipboard";
    bool got = convert_first(
        kImageTargets,
        [&](const char*, std::string& b) {
          bytes = std::move(b);
          return true;
        },
        error);
    capture_mark("image transfer");
    if (!got) return fail(error);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const bool plain = is_plain_rgba_png(data, bytes.size());
    Result<RgbaImage> image = decode_clipboard_image(data, bytes.size(), plain);
    if (image && plain) image->png = std::move(bytes);
    capture_mark("image decode");
    return image;
  }

  void wait_for_change(std::uint32_t seen, std::chrono::milliseconds max) override {
    std::lock_guard lock(reader_m);
    if (!reader_ok) {
      Clipboard::wait_for_change(seen, max);
      return;
    }
    const auto started = std::chrono::steady_clock::now();
    reader.wait(max, wake_fd, [&] { return sequence.load() != seen; });
    // A long wait that nothing ended asks the server who owns the clipboard,
    // in case a change came without its notice.
    if (max >= kOwnerRecheckAfter && sequence.load() == seen &&
        std::chrono::steady_clock::now() - started >= max) {
      const Window now_owner = reader.owner();
      reader.pump();
      if (sequence.load() == seen && now_owner != heard_owner) {
        heard_owner = now_owner;
        bump();
      }
    }
  }

  bool tells_changes() override { return reader_ok; }

  void wake() override {
    const std::uint64_t one = 1;
    if (wake_fd >= 0) [[maybe_unused]]
      auto n = ::write(wake_fd, &one, sizeof one);
  }

  // What a text entry of ours hands out, as gtk_clipboard_set_text does,
  // counting each time a reader is given it.
  struct OwnTextEntry {
    GtkClipboardFacility* facility;
    std::shared_ptr<const std::string> text;
    std::uint64_t number = 0;
  };
  static void give_text(GtkClipboard*, GtkSelectionData* data, guint, gpointer owner) {
    auto* entry = static_cast<OwnTextEntry*>(owner);
    gtk_selection_data_set_text(data, entry->text->data(), static_cast<gint>(entry->text->size()));
    {
      std::lock_guard lock(entry->facility->reads_m);
      ++entry->facility->reads;
    }
    entry->facility->reads_cv.notify_all();
  }
  // GTK lets an entry go when another owner (or our next entry) takes the
  // clipboard.
  static void drop_text(GtkClipboard*, gpointer owner) {
    auto* entry = static_cast<OwnTextEntry*>(owner);
    {
      std::lock_guard lock(entry->facility->reads_m);
      if (entry->number == entry->facility->text_entries) entry->facility->text_entry_held = false;
    }
    entry->facility->reads_cv.notify_all();
    delete entry;
  }

  Status set_text(const std::string& text) override {
    auto copy = std::make_shared<const std::string>(text);
    bool done = run_on_main(
        [this, copy] {
          GtkClipboard* cb = system_clipboard();
          GtkTargetList* list = gtk_target_list_new(nullptr, 0);
          gtk_target_list_add_text_targets(list, 0);
          gint n = 0;
          GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &n);
          auto* entry = new OwnTextEntry{this, copy};
          {
            std::lock_guard lock(reads_m);
            entry->number = ++text_entries;
          }
          if (gtk_clipboard_set_with_data(cb, targets, static_cast<guint>(n), give_text, drop_text,
                                          entry)) {
            std::lock_guard lock(reads_m);
            text_entry_held = entry->number == text_entries;
          } else {
            delete entry;
          }
          gtk_target_table_free(targets, n);
          gtk_target_list_unref(list);
          gtk_clipboard_set_can_store(cb, nullptr, 0);
          note_own_change(copy, nullptr);
        },
        kTextTimeout);
    return done ? ok_status() : Status::fail("the clipboard did not answer in time");
  }

  std::uint64_t text_reads() override {
    std::lock_guard lock(reads_m);
    return reads;
  }

  bool wait_for_text_read(std::uint64_t seen, std::chrono::milliseconds max) override {
    std::unique_lock lock(reads_m);
    return reads_cv.wait_for(lock, max, [&] { return reads > seen || !text_entry_held; });
  }

  Status set_image(const RgbaImage& image) override {
    const std::size_t need = std::size_t(image.width) * image.height * 4;
    if (image.width == 0 || image.height == 0) return Status::fail("the image is empty");
    if (image.width > 1u << 16 || image.height > 1u << 16 || image.rgba.size() < need)
      return Status::fail("the image has fewer bytes than its size needs");
    auto own = std::make_shared<RgbaImage>(
        RgbaImage{image.width, image.height, {image.rgba.begin(), image.rgba.begin() + need}});
    auto pixels = new std::vector<std::uint8_t>(own->rgba);
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(
        pixels->data(), GDK_COLORSPACE_RGB, TRUE, 8, int(image.width), int(image.height),
        int(image.width * 4),
        [](guchar*, gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, pixels);
    // GTK offers it as PNG, BMP, JPEG and the other pixbuf formats, encoded
    // when a reader asks.
    bool done = run_on_main(
        [this, pixbuf, own] {
          GtkClipboard* cb = system_clipboard();
          gtk_clipboard_set_image(cb, pixbuf);
          gtk_clipboard_set_can_store(cb, nullptr, 0);
          g_object_unref(pixbuf);
          note_own_change(nullptr, own);
        },
        kImageTimeout);
    return done ? ok_status() : Status::fail("the clipboard did not answer in time");
  }

  bool is_hidden() override {
    std::lock_guard lock(reader_m);
    if (!reader_ok || own()) return false;
    Offer& o = current_offer();
    if (!o.targets || !listed(o, reader.atom(kSecretHint))) return false;
    SelectionReader::Transfer t = reader.convert(reader.atom(kSecretHint));
    if (t.outcome != SelectionReader::Outcome::ok) return false;
    std::string& hint = t.bytes;
    while (!hint.empty() && (hint.back() == '\0' || hint.back() == '\n')) hint.pop_back();
    return hint == "secret";
  }
};

}  // namespace

void install_clipboard() {
  static GtkClipboardFacility facility;
  facility.open_reader();
  set_clipboard(&facility);
}

}  // namespace corvane::platform::gtk
