// A replaceable implementation (message boxes, printing, …): the default one unless a test or a
// later part of the program installs another.
#pragma once

template <class T>
class TSeam {
public:
    // Installs `hooks` (nullptr = the default); returns the previous ones. Not owned.
    T* Set(T* hooks)
    {
        T* previous = fHooks;
        fHooks = hooks;
        return previous;
    }
    T& Get() { return fHooks ? *fHooks : fDefault; }

private:
    T fDefault;
    T* fHooks = nullptr;
};
