#pragma once
// What a long operation on a sound needs of the window that shows it: a progress bar with a Stop
// button and a message pump that keeps the program responsive between blocks. The main frame
// implements it; tests and background work use CQuietProgress.

class IOperationProgress {
public:
    virtual ~IOperationProgress() = default;
    virtual void Begin(unsigned steps) = 0;
    virtual void Step() = 0;
    virtual void End() = 0;
    // False once the user asked to stop.
    virtual bool ShouldContinue() const = 0;
    // One pass of the message pump; false when the program is quitting.
    virtual bool Pump() = 0;
};

// Shows nothing and never stops.
class CQuietProgress : public IOperationProgress {
public:
    void Begin(unsigned) override { }
    void Step() override { }
    void End() override { }
    bool ShouldContinue() const override { return true; }
    bool Pump() override { return true; }
};
