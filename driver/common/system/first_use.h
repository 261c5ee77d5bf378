// A table that a module's attach leaves to its first reader: armed at attach, built once by the
// first reader, put out of reach at detach. First readers on several threads share one build: a
// reader on another thread waits for it, while the building thread's own accessors come back in
// (through the lock, which the caller gives and which is recursive) and find it being built.
#pragma once

#include <atomic>
#include <mutex>

class FirstUse {
public:
    // Attach: the table waits for its first reader.
    void Arm() { state_ = State::Pending; }
    // Detach, or a table that is not to be built: nothing is built any more.
    void Disarm() { state_ = State::Off; }
    // A direct call of the table's builder (or of what frees it) before its first reader: the
    // reader then builds nothing.
    void TakenDirectly() { Leave(State::Built); }
    void FreedDirectly() { Leave(State::Off); }

    // Runs `build` when the table waits for its first reader; returns when it is built.
    template <class Fn>
    void BuildOnce(std::recursive_mutex& lock, Fn&& build)
    {
        if (state_.load() == State::Built || state_.load() == State::Off) {
            return;
        }
        std::lock_guard<std::recursive_mutex> hold(lock);
        if (state_.load() != State::Pending) {
            return;
        }
        state_ = State::Building;
        build();
        state_ = State::Built;
    }

private:
    enum class State { Off, Pending, Building, Built };
    void Leave(State to)
    {
        State pending = State::Pending;
        state_.compare_exchange_strong(pending, to);
    }
    std::atomic<State> state_{State::Off};
};
