#pragma once
// Every effect parameter is an int with one declared default and range (SettingsParams<S>); the
// defaults, the clamping of loaded or typed values and the order of a preset record all come from
// that one list.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

template<class S> struct ParamSpec {
    int S::*member;
    int min;
    int max;
    int def;
};

// Specialised next to each settings struct: `static constexpr std::array<ParamSpec<S>, N> list`, in
// the order of the effect's preset record.
template<class S> struct SettingsParams;

// Rules between parameters (the pop width against the window); nothing for most effects.
template<class S> void FitSettings(S&) { }

template<class S> void ClampSettings(S& s)
{
    for (const auto& p : SettingsParams<S>::list)
        s.*p.member = s.*p.member < p.min ? p.min : s.*p.member > p.max ? p.max : s.*p.member;
    FitSettings(s);
}

template<class S> S DefaultSettings()
{
    S s {};
    for (const auto& p : SettingsParams<S>::list)
        s.*p.member = p.def;
    FitSettings(s);
    return s;
}

template<class S> std::vector<int32_t> SettingsValues(const S& s)
{
    std::vector<int32_t> values;
    for (const auto& p : SettingsParams<S>::list)
        values.push_back(s.*p.member);
    return values;
}

// Values from a stored record, clamped to the ranges; a missing value takes its default.
template<class S> S SettingsFromValues(const int32_t* values, size_t count)
{
    S s = DefaultSettings<S>();
    size_t i = 0;
    for (const auto& p : SettingsParams<S>::list) {
        if (i < count)
            s.*p.member = values[i];
        ++i;
    }
    ClampSettings(s);
    return s;
}
