/*
 * Looks up a command argument by key and decodes it by the JSON type it really has, without
 * converting between strings, numbers and booleans. Both entry points share `find`, which treats a
 * missing key and null alike, and then the `Decoder` for the wanted type. The decoders describe
 * only the mismatch; the entry points put the key and command in front.
 */
#include "platform/framework/args.h"

namespace corvane::platform {
namespace {

using json = nlohmann::ordered_json;

// How the value looks, in the words of the decoding error.
std::string unexpected(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      // `dump` writes the value as JSON, so 3 reads "integer `3`", while a string below keeps its
      // quotes.
      return "integer `" + v.dump() + "`";
    case json::value_t::number_float:
      return "floating point `" + v.dump() + "`";
    case json::value_t::string:
      return "string " + v.dump();
    case json::value_t::array:
      return "sequence";
    default:
      return "map";
  }
}

// Left undefined on purpose of the lookup by type: a T without a specialisation fails to compile
// instead of being decoded loosely.
template <class T>
struct Decoder;

template <>
struct Decoder<std::int64_t> {
  static Result<std::int64_t> decode(const json& v) {
    // `is_number_integer` is also true for unsigned values, so they are excluded here and get
    // their own range check below.
    if (v.is_number_integer() && !v.is_number_unsigned())
      return Result<std::int64_t>::ok(v.get<std::int64_t>());
    if (v.is_number_unsigned()) {
      auto u = v.get<std::uint64_t>();
      // The largest value accepted is 9223372036854775807; one more would not fit and is reported
      // as an invalid value, not an invalid type.
      if (u <= std::uint64_t(INT64_MAX)) return Result<std::int64_t>::ok(std::int64_t(u));
      return fail("invalid value: integer `" + v.dump() + "`, expected i64");
    }
    // Floats end up here even when whole: 3.0 gives "invalid type: floating point `3.0`, expected
    // i64".
    return fail("invalid type: " + unexpected(v) + ", expected i64");
  }
};

template <>
struct Decoder<double> {
  static Result<double> decode(const json& v) {
    // Integers are accepted too, so 3 decodes to 3.0; very large ones may lose precision.
    if (v.is_number()) return Result<double>::ok(v.get<double>());
    return fail("invalid type: " + unexpected(v) + ", expected f64");
  }
};

template <>
struct Decoder<bool> {
  static Result<bool> decode(const json& v) {
    if (v.is_boolean()) return Result<bool>::ok(v.get<bool>());
    return fail("invalid type: " + unexpected(v) + ", expected a boolean");
  }
};

template <>
struct Decoder<std::string> {
  static Result<std::string> decode(const json& v) {
    if (v.is_string()) return Result<std::string>::ok(v.get<std::string>());
    return fail("invalid type: " + unexpected(v) + ", expected a string");
  }
};

template <>
struct Decoder<json> {
  // Takes a value of whatever type as it is, for commands that inspect the structure themselves.
  static Result<json> decode(const json& v) { return Result<json>::ok(v); }
};

const json* find(const json& args, std::string_view key) {
  // Arguments that are not an object count as having no keys: `arg` then fails and `optional_arg`
  // answers empty.
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  // The pointer leads into `args`, so it is valid only while `args` lives unchanged.
  return it == args.end() || it->is_null() ? nullptr : &*it;
}

std::string prefix(std::string_view key, std::string_view command) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: ";
}

}  // namespace

template <class T>
Result<T> arg(const json& args, std::string_view key, std::string_view command) {
  const json* v = find(args, key);
  // For key `x` of command `move` the text is "invalid args `x` for command `move`: command move
  // missing required key x".
  if (!v)
    return fail(prefix(key, command) + "command " + std::string(command) +
                " missing required key " + std::string(key));
  auto r = Decoder<T>::decode(*v);
  if (!r) r.error = prefix(key, command) + r.error;
  return r;
}

template <class T>
Result<std::optional<T>> optional_arg(const json& args, std::string_view key,
                                      std::string_view command) {
  using R = Result<std::optional<T>>;
  const json* v = find(args, key);
  if (!v) return R::ok(std::nullopt);
  auto r = Decoder<T>::decode(*v);
  // A value of the wrong type is an error even though the key is optional; it is not treated as
  // absent.
  if (!r) return R::fail(prefix(key, command) + r.error);
  return R::ok(std::move(*r));
}

// The templates are defined only in this source file, so callers link against these
// instantiations. A new type needs a `Decoder` and a line for each function used.
template Result<std::int64_t> arg(const json&, std::string_view, std::string_view);
template Result<double> arg(const json&, std::string_view, std::string_view);
template Result<bool> arg(const json&, std::string_view, std::string_view);
template Result<std::string> arg(const json&, std::string_view, std::string_view);
template Result<json> arg(const json&, std::string_view, std::string_view);
template Result<std::optional<std::int64_t>> optional_arg(const json&, std::string_view,
                                                          std::string_view);
template Result<std::optional<double>> optional_arg(const json&, std::string_view,
                                                    std::string_view);
template Result<std::optional<bool>> optional_arg(const json&, std::string_view, std::string_view);
template Result<std::optional<std::string>> optional_arg(const json&, std::string_view,
                                                         std::string_view);
template Result<std::optional<json>> optional_arg(const json&, std::string_view, std::string_view);

}  // namespace corvane::platform
