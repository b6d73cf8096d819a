// The start values of a module's program-wide variables, kept so that its reset can put them
// back: each start value is written once, where the variable is defined.
#pragma once
#include <tuple>

// Copies the variables it is made with, as they stand then; Restore puts those copies back.
// A module makes one right after its variables' definitions, where it is made before anything
// can change them.
template <typename... T> class StartValues {
  public:
    explicit StartValues(T&... vars) : vars(vars...), start(vars...) {}
    void Restore() { vars = start; }

  private:
    std::tuple<T&...> vars;
    std::tuple<T...> start;
};
