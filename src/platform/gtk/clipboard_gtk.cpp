#include "platform/gtk/clipboard_gtk.h"

#include <gtk/gtk.h>

#include <atomic>
#include <cstring>

#include "platform/gtk/clipboard_await.h"
#include "platform/gtk/clipboard_image_codec.h"
#include "platform/gtk/clipboard_shared_read.h"

namespace corvane::platform::gtk {
namespace {

using namespace std::chrono_literals;

// A read that has not come back by then counts as a failed attempt. Large
// entries arrive in many increments, so a busy machine needs some slack.
constexpr auto kTextTimeout = 2000ms;
constexpr auto kImageTimeout = 4000ms;

const char* const kImageTargets[] = {"image/png", "image/bmp", "image/x-bmp", "image/jpeg"};
constexpr char kSecretHint[] = "x-kde-passwordManagerHint";

struct Bytes {
  bool present = false;
  std::string data;
};

GtkClipboard* system_clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

// Heap-held continuation for a GTK callback.
template <class T>
Answer<T>* keep(Answer<T> answer) {
  return new Answer<T>(std::move(answer));
}

void request_bytes(GdkAtom target, Answer<Bytes> answer) {
  gtk_clipboard_request_contents(
      system_clipboard(), target,
      [](GtkClipboard*, GtkSelectionData* data, gpointer user) {
        std::unique_ptr<Answer<Bytes>> answer(static_cast<Answer<Bytes>*>(user));
        Bytes bytes;
        int length = data ? gtk_selection_data_get_length(data) : -1;
        if (length >= 0) {
          const guchar* raw = gtk_selection_data_get_data(data);
          bytes.present = true;
          bytes.data.assign(reinterpret_cast<const char*>(raw), std::size_t(length));
        }
        (*answer)(std::move(bytes));
      },
      keep(std::move(answer)));
}

void request_best_image(Answer<Bytes> answer) {
  gtk_clipboard_request_targets(
      system_clipboard(),
      [](GtkClipboard*, GdkAtom* atoms, gint n, gpointer user) {
        std::unique_ptr<Answer<Bytes>> answer(static_cast<Answer<Bytes>*>(user));
        for (const char* wanted : kImageTargets) {
          GdkAtom atom = gdk_atom_intern_static_string(wanted);
          for (gint i = 0; i < n; ++i) {
            if (atoms[i] == atom) {
              request_bytes(atom, std::move(*answer));
              return;
            }
          }
        }
        (*answer)(Bytes{});
      },
      keep(std::move(answer)));
}

struct GtkClipboardFacility final : Clipboard {
  std::atomic<std::uint32_t> sequence{1};
  // Our own writes move the number at once, as a write does on other
  // systems; the owner-change notice each of them brings later is skipped.
  int own_changes_pending = 0;  // main thread only

  std::uint32_t sequence_number() override { return sequence.load(); }

  void bump() {
    // Never wraps to 0: 0 means "no clipboard" to readers.
    if (sequence.fetch_add(1) + 1 == 0) sequence.store(1);
  }
  void note_own_change() {
    bump();
    ++own_changes_pending;
  }
  void on_owner_change() {
    if (own_changes_pending > 0)
      --own_changes_pending;
    else
      bump();
  }

  SharedRead<Result<std::string>> text_reads;
  SharedRead<Bytes> image_reads;

  // From another thread, a read joins the transfer of the same contents.
  template <class T>
  std::optional<T> read(SharedRead<T>& reads, std::chrono::milliseconds timeout,
                        const std::function<void(Answer<T>)>& start) {
    if (on_main_thread()) return await_on_main<T>(timeout, start);
    return reads.read(sequence.load(), timeout, start);
  }

  Result<std::string> get_text() override {
    using TextResult = Result<std::string>;
    auto got = read<TextResult>(text_reads, kTextTimeout, [](Answer<TextResult> answer) {
      // UTF8_STRING as it is: one copy of a large text and no line-end
      // rewriting. Other encodings go through GTK's conversions.
      request_bytes(gdk_atom_intern_static_string("UTF8_STRING"), [answer](Bytes bytes) {
        while (!bytes.data.empty() && bytes.data.back() == 0) bytes.data.pop_back();
        if (bytes.present &&
            g_utf8_validate(bytes.data.data(), gssize(bytes.data.size()), nullptr)) {
          answer(TextResult::ok(std::move(bytes.data)));
          return;
        }
        gtk_clipboard_request_text(
            system_clipboard(),
            [](GtkClipboard*, const gchar* text, gpointer user) {
              std::unique_ptr<Answer<TextResult>> answer(static_cast<Answer<TextResult>*>(user));
              (*answer)(text ? TextResult::ok(text) : TextResult::fail("no text on the clipboard"));
            },
            keep(std::move(answer)));
      });
    });
    return got ? std::move(*got) : TextResult::fail("the clipboard did not answer in time");
  }

  Result<RgbaImage> get_image() override {
    auto got = read<Bytes>(image_reads, kImageTimeout, request_best_image);
    if (!got) return Result<RgbaImage>::fail("the clipboard did not answer in time");
    if (!got->present) return Result<RgbaImage>::fail("no image on the clipboard");
    return decode_clipboard_image(reinterpret_cast<const std::uint8_t*>(got->data.data()),
                                  got->data.size());
  }

  Status set_text(const std::string& text) override {
    auto copy = std::make_shared<std::string>(text);
    bool done = run_on_main(
        [this, copy] {
          GtkClipboard* cb = system_clipboard();
          gtk_clipboard_set_text(cb, copy->data(), static_cast<gint>(copy->size()));
          gtk_clipboard_set_can_store(cb, nullptr, 0);
          note_own_change();
        },
        kTextTimeout);
    return done ? ok_status() : Status::fail("the clipboard did not answer in time");
  }

  Status set_image(const RgbaImage& image) override {
    const std::size_t need = std::size_t(image.width) * image.height * 4;
    if (image.width == 0 || image.height == 0) return Status::fail("the image is empty");
    if (image.width > 1u << 16 || image.height > 1u << 16 || image.rgba.size() < need)
      return Status::fail("the image has fewer bytes than its size needs");
    auto pixels = new std::vector<std::uint8_t>(image.rgba.begin(), image.rgba.begin() + need);
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(
        pixels->data(), GDK_COLORSPACE_RGB, TRUE, 8, int(image.width), int(image.height),
        int(image.width * 4),
        [](guchar*, gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, pixels);
    // GTK offers it as PNG, BMP, JPEG and the other pixbuf formats, encoded
    // when a reader asks.
    bool done = run_on_main(
        [this, pixbuf] {
          GtkClipboard* cb = system_clipboard();
          gtk_clipboard_set_image(cb, pixbuf);
          gtk_clipboard_set_can_store(cb, nullptr, 0);
          g_object_unref(pixbuf);
          note_own_change();
        },
        kImageTimeout);
    return done ? ok_status() : Status::fail("the clipboard did not answer in time");
  }

  bool is_hidden() override {
    auto got = await_on_main<Bytes>(kTextTimeout, [](Answer<Bytes> answer) {
      request_bytes(gdk_atom_intern_static_string(kSecretHint), std::move(answer));
    });
    if (!got || !got->present) return false;
    std::string& hint = got->data;
    while (!hint.empty() && (hint.back() == '\0' || hint.back() == '\n')) hint.pop_back();
    return hint == "secret";
  }
};

}  // namespace

void install_clipboard() {
  static GtkClipboardFacility facility;
  g_signal_connect(
      system_clipboard(), "owner-change",
      G_CALLBACK(+[](GtkClipboard*, GdkEvent*, gpointer) { facility.on_owner_change(); }), nullptr);
  // The server must know we watch the owner before the next change happens.
  gdk_display_flush(gdk_display_get_default());
  set_clipboard(&facility);
}

}  // namespace corvane::platform::gtk
