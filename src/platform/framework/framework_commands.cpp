/*
 * Answers the page's calls to the framework's built-in commands by turning them into calls on
 * windows, the application, the opener and the process. A call enters at route_command, has its
 * permission checked, and is split at the bar into a facility and an operation; one function per
 * facility then does the work. Those functions don't reject or throw for a refusal but hand back
 * an Answer, JSON or an error text, which handle_framework_command passes to the call's responder
 * at the end. Window operations go through a table of plain functions with one signature, filled
 * mostly from small templates around Window's member functions.
 */
#include "platform/framework/framework_commands.h"

#include <cctype>
#include <map>

#include "platform/app.h"
#include "platform/framework/args.h"
#include "platform/reveal.h"
#include "platform/window.h"

namespace corvane::platform {
namespace {

using json = nlohmann::ordered_json;
using Answer = Result<json>;

// A Status has no value to send, so success becomes JSON null and a failure keeps its error text.
Answer from(const Status& s) { return s ? Answer::ok(nullptr) : Answer::fail(s.error); }

// The converter runs only on success, so it gets a real value and need not deal with errors.
template <class T, class F>
Answer from(const Result<T>& r, F to_json) {
  return r ? Answer::ok(to_json(*r)) : Answer::fail(r.error);
}

// For results whose type converts to JSON by itself, such as bool, double and std::string.
template <class T>
Answer from(const Result<T>& r) {
  return from(r, [](const T& v) { return json(v); });
}

json size_json(const PhysicalSize& s) { return {{"width", s.width}, {"height", s.height}}; }
json position_json(const PhysicalPosition& p) { return {{"x", p.x}, {"y", p.y}}; }

// The monitor's own rectangle is spread over the top level as `position` and `size`, while the
// work area stays nested with the same two keys. A monitor without a name gets null, so the key is
// present either way.
json monitor_json(const Monitor& m) {
  auto rect = [](const Rect& r) {
    return json{{"position", {{"x", r.x}, {"y", r.y}}},
                {"size", {{"width", r.width}, {"height", r.height}}}};
  };
  json whole = rect(m.rect);
  return json{{"name", m.name ? json(*m.name) : json(nullptr)},
              {"position", whole["position"]},
              {"size", whole["size"]},
              {"workArea", rect(m.work_area)},
              {"scaleFactor", m.scale}};
}

// Finding no monitor is a successful answer of null, not an error.
json optional_monitor_json(const std::optional<Monitor>& m) {
  return m ? monitor_json(*m) : json(nullptr);
}

using WindowOp = Answer (*)(Window&, const json& args, const std::string& cmd);

// Both numbers stay doubles here; only the physical branch of the callers turns them into
// integers.
struct Geometry {
  std::string type;  // "Logical" or "Physical"
  double first = 0, second = 0;
};

// The `value` of a size or a position: its type and two numbers within what
// an X11 window can take ([lo, hi]).
Result<Geometry> geometry(const json& args, const std::string& cmd, const char* first,
                          const char* second, double lo, double hi) {
  using R = Result<Geometry>;
  // The checks run from the outside in, and the first one that fails decides the error text: the
  // object, its type, the two numbers, and only then whether the type is known and the numbers
  // fit.
  auto v = arg<json>(args, "value", cmd);
  if (!v) return R::fail(v.error);
  auto type = arg<std::string>(*v, "type", cmd);
  if (!type) return R::fail(type.error);
  auto a = arg<double>(*v, first, cmd);
  if (!a) return R::fail(a.error);
  auto b = arg<double>(*v, second, cmd);
  if (!b) return R::fail(b.error);
  std::string bad = "invalid args `value` for command `" + cmd + "`: ";
  if (*type != "Logical" && *type != "Physical") return R::fail(bad + "unknown type " + *type);
  // Both ends are allowed: with 0 to 65535, a width of 65535 passes and 65536 is refused. The
  // integer casts in set_size and set_position rely on this, since converting a double that does
  // not fit the target type is undefined. Logical values are held to the same limits, as given.
  if (*a < lo || *a > hi || *b < lo || *b > hi) return R::fail(bad + "out of range");
  return R::ok({*type, *a, *b});
}

// A physical size loses its fraction in the cast, so 800.6 becomes 800; a logical size is passed
// on with its fraction.
Answer set_size(Window& w, const json& args, const std::string& cmd) {
  auto g = geometry(args, cmd, "width", "height", 0, 65535);
  if (!g) return Answer::fail(g.error);
  if (g->type == "Physical")
    return from(w.set_size(PhysicalSize{std::uint32_t(g->first), std::uint32_t(g->second)}));
  return from(w.set_size(LogicalSize{g->first, g->second}));
}

// The cast to a physical position cuts toward zero: -10.5 becomes -10. Negative values are valid.
Answer set_position(Window& w, const json& args, const std::string& cmd) {
  auto g = geometry(args, cmd, "x", "y", -32768, 32767);
  if (!g) return Answer::fail(g.error);
  if (g->type == "Physical")
    return from(w.set_position(PhysicalPosition{std::int32_t(g->first), std::int32_t(g->second)}));
  return from(w.set_position(LogicalPosition{g->first, g->second}));
}

// The member function is a template argument, not a captured value, so each instantiation is an
// ordinary function whose address fits WindowOp. The same holds for the templates below.
template <Status (Window::*op)(bool)>
Answer set_flag(Window& w, const json& args, const std::string& cmd) {
  auto v = arg<bool>(args, "value", cmd);
  return v ? from((w.*op)(*v)) : Answer::fail(v.error);
}

template <Status (Window::*op)()>
Answer action(Window& w, const json&, const std::string&) {
  return from((w.*op)());
}

// T is spelled out in the table because it is part of the member pointer's type; it must convert
// to JSON.
template <class T, Result<T> (Window::*op)()>
Answer query(Window& w, const json&, const std::string&) {
  return from((w.*op)());
}

template <Result<PhysicalSize> (Window::*op)()>
Answer size_query(Window& w, const json&, const std::string&) {
  return from((w.*op)(), size_json);
}

template <Result<PhysicalPosition> (Window::*op)()>
Answer position_query(Window& w, const json&, const std::string&) {
  return from((w.*op)(), position_json);
}

template <Result<std::optional<Monitor>> (Window::*op)()>
Answer monitor_query(Window& w, const json&, const std::string&) {
  return from((w.*op)(), optional_monitor_json);
}

// Starting from json::array() makes an empty list come out as [] and not as null.
Answer available_monitors(Window& w, const json&, const std::string&) {
  return from(w.available_monitors(), [](const std::vector<Monitor>& list) {
    json a = json::array();
    for (auto& m : list) a.push_back(monitor_json(m));
    return a;
  });
}

// Both numbers are read before either is checked; when both are faulty, the error for `x` is the
// one reported.
Answer monitor_from_point(Window& w, const json& args, const std::string& cmd) {
  auto x = arg<double>(args, "x", cmd);
  auto y = arg<double>(args, "y", cmd);
  if (!x) return Answer::fail(x.error);
  if (!y) return Answer::fail(y.error);
  return from(w.monitor_from_point(*x, *y), optional_monitor_json);
}

// The current state is asked for first, and if that fails the window is left as it is.
Answer toggle_maximize(Window& w, const json&, const std::string&) {
  auto m = w.is_maximized();
  if (!m) return Answer::fail(m.error);
  return from(*m ? w.unmaximize() : w.maximize());
}

Answer set_focus_op(Window& w, const json&, const std::string&) { return from(w.set_focus()); }

// Built on the first call and shared from then on. std::less<> lets find() take the string_view of
// the operation without making a std::string. A window operation that is missing here is answered
// as not found, apart from get_all_windows, which window_command handles itself.
const std::map<std::string, WindowOp, std::less<>>& window_ops() {
  static const std::map<std::string, WindowOp, std::less<>> ops = {
      {"show", action<&Window::show>},
      {"hide", action<&Window::hide>},
      {"set_focus", set_focus_op},
      {"close", action<&Window::close>},
      {"minimize", action<&Window::minimize>},
      {"maximize", action<&Window::maximize>},
      {"unmaximize", action<&Window::unmaximize>},
      {"center", action<&Window::center>},
      {"start_dragging", action<&Window::start_dragging>},
      {"internal_toggle_maximize", toggle_maximize},
      {"is_visible", query<bool, &Window::is_visible>},
      {"is_focused", query<bool, &Window::is_focused>},
      {"is_maximized", query<bool, &Window::is_maximized>},
      {"is_minimized", query<bool, &Window::is_minimized>},
      {"is_always_on_top", query<bool, &Window::is_always_on_top>},
      {"is_resizable", query<bool, &Window::is_resizable>},
      {"title", query<std::string, &Window::title>},
      {"scale_factor", query<double, &Window::scale_factor>},
      {"inner_size", size_query<&Window::inner_size>},
      {"outer_size", size_query<&Window::outer_size>},
      {"inner_position", position_query<&Window::inner_position>},
      {"outer_position", position_query<&Window::outer_position>},
      {"current_monitor", monitor_query<&Window::current_monitor>},
      {"primary_monitor", monitor_query<&Window::primary_monitor>},
      {"available_monitors", available_monitors},
      {"monitor_from_point", monitor_from_point},
      {"set_size", set_size},
      {"set_position", set_position},
      {"set_always_on_top", set_flag<&Window::set_always_on_top>},
      {"set_ignore_cursor_events", set_flag<&Window::set_ignore_cursor_events>},
  };
  return ops;
}

json labels() {
  json a = json::array();
  for (auto& w : windows()) a.push_back(w->label());
  return a;
}

// The window a call addresses: `label` when given, else the caller.
Result<std::shared_ptr<Window>> target(const CommandCall& call) {
  // Two layers: a failed result means the label could not be read and ends the call, while an
  // empty optional means none was given and the caller's own label is used.
  auto label = optional_arg<std::string>(call.args, "label", call.name);
  if (!label) return fail(label.error);
  std::string name = label->value_or(call.window);
  auto w = window(name);
  if (!w) return fail("window not found: " + name);
  // The caller gets shared ownership, so the window object stays alive for as long as the
  // operation uses it.
  return Result<std::shared_ptr<Window>>::ok(std::move(w));
}

Answer window_command(const CommandCall& call, std::string_view op) {
  // Needs no target window, so it is answered before the label is looked at.
  if (op == "get_all_windows") return Answer::ok(labels());
  // The operation is looked up before the window, so an unknown operation is reported as such even
  // if the label names no window.
  auto it = window_ops().find(op);
  if (it == window_ops().end()) return Answer::fail("Command " + call.name + " not found");
  auto w = target(call);
  if (!w) return Answer::fail(w.error);
  // The first star opens the Result, the second the shared pointer.
  return it->second(**w, call.args, call.name);
}

// Size and position are those of the window's inner area, fetched through window_command. The call
// is passed on unchanged, so `label` works the same way and error texts carry the web view
// command's name.
Answer webview_command(const CommandCall& call, std::string_view op) {
  if (op == "get_all_webviews") return Answer::ok(labels());
  if (op == "internal_toggle_devtools") return Answer::ok(nullptr);
  if (op == "webview_size") return window_command(call, "inner_size");
  if (op == "webview_position") return window_command(call, "inner_position");
  return Answer::fail("Command " + call.name + " not found");
}

Answer event_command(const CommandCall& call, std::string_view op) {
  // Nothing is registered on this side: the call succeeds with null once `event` can be read.
  if (op == "listen" || op == "unlisten") {
    auto e = arg<std::string>(call.args, "event", call.name);
    return e ? Answer::ok(nullptr) : Answer::fail(e.error);
  }
  if (op != "emit" && op != "emit_to") return Answer::fail("Command " + call.name + " not found");
  auto e = arg<std::string>(call.args, "event", call.name);
  if (!e) return Answer::fail(e.error);
  // Calling value() on JSON that is not an object throws, hence the test. A missing payload is
  // sent as null.
  json payload = call.args.is_object() ? call.args.value("payload", json(nullptr)) : json(nullptr);
  if (op == "emit") {
    app().emit(*e, payload);
    return Answer::ok(nullptr);
  }
  // Here the label is the addressee and is required; without it nothing is emitted.
  auto to = arg<std::string>(call.args, "label", call.name);
  if (!to) return Answer::fail(to.error);
  app().emit_to(*to, *e, payload);
  return Answer::ok(nullptr);
}

// Name, version and identifier come straight from `info`, which the caller of route_command
// supplies.
Answer app_command(const CommandCall& call, std::string_view op, const FrameworkInfo& info) {
  if (op == "version") return Answer::ok(info.version);
  if (op == "name") return Answer::ok(info.name);
  if (op == "identifier") return Answer::ok(info.identifier);
  if (op == "supports_multiple_windows") return Answer::ok(true);
  if (op == "register_listener" || op == "remove_listener") return Answer::ok(nullptr);
  return Answer::fail("Command " + call.name + " not found");
}

// The scheme is case-insensitive: match the scope against its lower-case form.
std::string normalise_scheme(std::string url) {
  // Stops at the first colon because what follows may depend on case: "FILE:Readme" becomes
  // "file:Readme". Text without a colon is lowered as a whole. The cast to unsigned char is needed
  // since tolower is undefined for negative values other than EOF.
  for (char& c : url) {
    if (c == ':') break;
    c = char(std::tolower(static_cast<unsigned char>(c)));
  }
  return url;
}

// Shows files in the file manager: `path`, or each of `paths`. Unscoped.
Answer reveal_command(const CommandCall& call) {
  // `path` and `paths` may both be given; the single one then comes first.
  std::vector<std::string> paths;
  auto one = optional_arg<std::string>(call.args, "path", call.name);
  if (!one) return Answer::fail(one.error);
  if (*one) paths.push_back(**one);
  auto many = optional_arg<json>(call.args, "paths", call.name);
  if (!many) return Answer::fail(many.error);
  // The whole list is checked before the first file is shown, so one entry of the wrong type means
  // that nothing is revealed.
  if (*many) {
    if (!(*many)->is_array())
      return Answer::fail("invalid args `paths` for command `" + call.name +
                          "`: expected a sequence");
    for (auto& p : **many) {
      if (!p.is_string())
        return Answer::fail("invalid args `paths` for command `" + call.name +
                            "`: expected strings");
      paths.push_back(p.get<std::string>());
    }
  }
  // Reached with neither key, and also with an empty `paths` array.
  if (paths.empty())
    return Answer::fail("invalid args `path` for command `" + call.name + "`: command " +
                        call.name + " missing required key path");
  // Stops at the first failure; files revealed before it stay shown, though the call is rejected.
  for (auto& p : paths)
    if (auto s = reveal().reveal_file(p); !s) return Answer::fail(s.error);
  return Answer::ok(nullptr);
}

Answer opener_command(const CommandCall& call, std::string_view op, const Permissions& p) {
  if (op == "reveal_item_in_dir") return reveal_command(call);
  if (op != "open_url") return Answer::fail("Command " + call.name + " not found");
  auto url = arg<std::string>(call.args, "url", call.name);
  if (!url) return Answer::fail(url.error);
  // The same normalised text is checked against the scope and then opened, so the decision covers
  // exactly what is handed on. The refusal quotes the address as the page wrote it.
  std::string normal = normalise_scheme(*url);
  bool controls = false;
  // Refuses control characters, 0x00 to 0x1f and 0x7f, wherever they stand. Reading the bytes as
  // unsigned keeps those of non-ASCII UTF-8 text, 0x80 and up, from counting as negative and so as
  // controls.
  for (unsigned char c : normal) controls = controls || c < 0x20 || c == 0x7f;
  if (controls || !p.opener_allows(normal)) return Answer::fail("Not allowed to open url " + *url);
  return from(app().open_url(normal));
}

Answer process_command(const CommandCall& call, std::string_view op) {
  if (op == "exit") {
    // A code that cannot be read fails the call before anything is resolved, and the program keeps
    // running. Without a code the exit status is 0.
    auto code = optional_arg<std::int64_t>(call.args, "code", call.name);
    if (!code) return Answer::fail(code.error);
    // The answer has to go out before the exit, since the process may not live to send it
    // afterwards. The restart below keeps the same order.
    call.responder.resolve(nullptr);
    app().exit(int(code->value_or(0)));
    return Answer::ok(nullptr);
  }
  if (op == "restart") {
    call.responder.resolve(nullptr);
    app().restart();
    return Answer::ok(nullptr);
  }
  return Answer::fail("Command " + call.name + " not found");
}

// A window command acts on the caller's own window; its `label` may name
// another one only where the permissions grant that command on it. The
// window another label names, when the call may not aim at it.
std::optional<std::string> foreign_target(const CommandCall& call, std::string_view facility,
                                          const Permissions& permissions) {
  // Only these two facilities use `label` to pick the window they act on; for emit_to it names the
  // receiver of an event.
  if (facility != "window" && facility != "webview") return std::nullopt;
  // Without a label the call falls back to the caller's own window. The contains() test also
  // protects the lookup below, because operator[] on a const object must not be given a missing
  // key.
  if (!call.args.is_object() || !call.args.contains("label")) return std::nullopt;
  const json& label = call.args["label"];
  if (!label.is_string()) return std::nullopt;
  const std::string target = label.get<std::string>();
  // Asked for any label given as a string, including the caller's own.
  if (permissions.allows_on(call.name, call.window, target)) return std::nullopt;
  return target;
}

}  // namespace

// The prefix has seven characters, the number handle_framework_command cuts off; the two must
// change together.
bool is_framework_command(std::string_view name) { return name.starts_with("plugin:"); }

void handle_framework_command(const CommandCall& call, const Permissions& permissions,
                              const FrameworkInfo& info) {
  // Comes before any parsing, so a command that is not granted is refused as not allowed, even if
  // no such command exists.
  if (!permissions.allows(call.name, call.window)) {
    call.responder.reject(call.name + " not allowed on window \"" + call.window + "\"");
    return;
  }
  // Expects a name that passed is_framework_command; substr throws on one shorter than seven
  // characters. The views made here point into call.name and are valid only while `call` lives.
  std::string_view rest = std::string_view(call.name).substr(7);
  auto bar = rest.find('|');
  std::string_view facility = rest.substr(0, bar);
  // "plugin:window|set_size" gives the facility "window" and the operation "set_size". Without a
  // bar the operation is empty, which no facility knows, so the call ends as not found.
  std::string_view op = bar == rest.npos ? std::string_view() : rest.substr(bar + 1);
  if (auto other = foreign_target(call, facility, permissions)) {
    call.responder.reject(call.name + " not allowed on window \"" + *other + "\"");
    return;
  }
  // This answer stands when no facility below matches.
  Answer a = Answer::fail("Command " + call.name + " not found");
  if (facility == "window")
    a = window_command(call, op);
  else if (facility == "webview")
    a = webview_command(call, op);
  else if (facility == "event")
    a = event_command(call, op);
  else if (facility == "app")
    a = app_command(call, op, info);
  else if (facility == "opener")
    a = opener_command(call, op, permissions);
  else if (facility == "process")
    a = process_command(call, op);
  if (a)
    call.responder.resolve(std::move(*a));
  else
    call.responder.reject(a.error);
}

// The call is taken by value so that it can be given away to the program's handler; the framework
// branch only borrows it and is done with it on return.
void route_command(CommandCall call, const Permissions& permissions, const FrameworkInfo& info) {
  if (is_framework_command(call.name))
    handle_framework_command(call, permissions, info);
  else
    dispatch_program_command(std::move(call));
}

}  // namespace corvane::platform
