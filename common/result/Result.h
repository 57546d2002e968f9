// The outcome of an operation that can fail for a reason the user has to read.
//
// A module's public operation that can fail returns Result<T>: either the
// value, or the text that explains the failure in the user's words. The code
// that called it decides whether and where that text is shown; only windows
// show it.
//
// Where a caller must tell kinds of failure apart, the kind travels inside the
// failure: Result<T, F> with a failure type F of its own that has the user's
// text as its member `text` (e.g. struct OpenFailure { Kind kind; std::string
// text; }).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace common {

// The user's text of a failure, kept apart from a plain string so that a
// Result<std::string> stays unambiguous.
struct Failure {
    std::string text;
};

inline Failure Fail(std::string text) { return Failure{std::move(text)}; }

template <typename T, typename F = Failure>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(F failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    // The user's text; empty when the operation succeeded.
    const std::string& error() const {
        static const std::string none;
        return ok() ? none : std::get<1>(state_).text;
    }

    // The failure itself, with its kind where F has one. Only when !ok().
    const F& failure() const { return std::get<1>(state_); }

private:
    std::variant<T, F> state_;
};

template <typename F>
class [[nodiscard]] Result<void, F> {
public:
    Result() = default;
    Result(F failure) : failure_(std::move(failure)) {}

    bool ok() const { return !failure_.has_value(); }
    explicit operator bool() const { return ok(); }

    // The user's text; empty when the operation succeeded.
    const std::string& error() const {
        static const std::string none;
        return ok() ? none : failure_->text;
    }

    // The failure itself, with its kind where F has one. Only when !ok().
    const F& failure() const { return *failure_; }

private:
    std::optional<F> failure_;
};

}  // namespace common

// The programs' own namespaces take the vocabulary type by its short name.
namespace zel {
using common::Fail;
using common::Failure;
using common::Result;
}  // namespace zel
namespace sendora {
using common::Fail;
using common::Failure;
using common::Result;
}  // namespace sendora
