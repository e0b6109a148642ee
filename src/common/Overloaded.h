#pragma once

// The visitor made of several lambdas, for std::visit over a variant: each alternative goes to
// the lambda that takes it.

namespace harkwell {

template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};

} // namespace harkwell
