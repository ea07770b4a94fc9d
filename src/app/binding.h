#pragma once
// Building command bindings: parameters are decoded one by one in the order
// given (the first failure rejects the call and the body does not run), then
// the body runs and its result becomes the JSON answer.
//
//   bind_command([](platform::App& app, const database::DbHandle& db, std::int64_t id) {...},
//        AppParam{}, StateParam{}, Arg<std::int64_t>{"id"})

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command_table.h"
#include "database/clip_row.h"
#include "database/db_handle.h"
#include "platform/app.h"
#include "platform/framework/args.h"
#include "platform/window.h"

namespace corvane::app {

struct AppParam {};     // the application
struct StateParam {};   // the managed store handle
struct WindowParam {};  // the window whose page made the call
template <class T>
struct Arg {  // a required payload argument
  const char* key;
};
template <class T>
struct OptArg {  // an argument that may be missing or null
  const char* key;
};

Result<std::reference_wrapper<platform::App>> decode_param(const platform::CommandCall&, AppParam);
Result<database::DbHandle> decode_param(const platform::CommandCall& call, StateParam);
Result<std::shared_ptr<platform::Window>> decode_param(const platform::CommandCall& call,
                                                       WindowParam);
template <class T>
Result<T> decode_param(const platform::CommandCall& call, Arg<T> a) {
  return platform::arg<T>(call.args, a.key, call.name);
}
template <class T>
Result<std::optional<T>> decode_param(const platform::CommandCall& call, OptArg<T> a) {
  return platform::optional_arg<T>(call.args, a.key, call.name);
}

// Body results as JSON: an absent optional is null.
template <class T>
nlohmann::ordered_json json_of(const T& value) {
  return nlohmann::ordered_json(value);
}
template <class T>
nlohmann::ordered_json json_of(const std::optional<T>& value) {
  return value ? json_of(*value) : nlohmann::ordered_json(nullptr);
}
// A clip list gives its texts to the answer instead of copying them.
inline nlohmann::ordered_json json_of(std::vector<database::ClipRow>&& rows) {
  return database::clip_list_json(std::move(rows));
}

// Body results as answers: nothing is null, an error text rejects.
inline Result<nlohmann::ordered_json> to_answer(const Status& s) {
  return s ? Result<nlohmann::ordered_json>::ok(nullptr) : fail(s.error);
}
inline Result<nlohmann::ordered_json> to_answer(Status&& s) {
  return to_answer(static_cast<const Status&>(s));
}
template <class T>
Result<nlohmann::ordered_json> to_answer(const Result<T>& r) {
  return r ? Result<nlohmann::ordered_json>::ok(json_of(*r)) : fail(r.error);
}
template <class T>
Result<nlohmann::ordered_json> to_answer(Result<T>&& r) {
  return r ? Result<nlohmann::ordered_json>::ok(json_of(std::move(*r))) : fail(std::move(r.error));
}
// A body that builds its JSON itself hands it over as it is.
inline Result<nlohmann::ordered_json> to_answer(Result<nlohmann::ordered_json>&& r) {
  return std::move(r);
}
template <class T>
Result<nlohmann::ordered_json> to_answer(const T& value) {
  return Result<nlohmann::ordered_json>::ok(json_of(value));
}

namespace detail {

template <class Body, class Done>
Result<nlohmann::ordered_json> decode_then_run(const platform::CommandCall&, const Body& body,
                                               Done&& done) {
  if constexpr (std::is_void_v<decltype(std::apply(body, done))>) {
    std::apply(body, done);
    return Result<nlohmann::ordered_json>::ok(nullptr);
  } else {
    return to_answer(std::apply(body, done));
  }
}

template <class Body, class Done, class P, class... Rest>
Result<nlohmann::ordered_json> decode_then_run(const platform::CommandCall& call, const Body& body,
                                               Done&& done, const P& param, const Rest&... rest) {
  auto value = decode_param(call, param);
  if (!value) return fail(value.error);
  return decode_then_run(
      call, body, std::tuple_cat(std::move(done), std::make_tuple(std::move(*value))), rest...);
}

}  // namespace detail

template <class Body, class... P>
CommandBinding bind_command(Body body, P... params) {
  return [body = std::move(body), params...](const platform::CommandCall& call) {
    return detail::decode_then_run(call, body, std::tuple<>(), params...);
  };
}

}  // namespace corvane::app
