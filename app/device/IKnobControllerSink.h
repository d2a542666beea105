#pragma once
// What receives the ZD44 dealer's knob controller: the plug-in system, which
// from then on leaves knob categories and knob instance ids to it.

class IKnobController;

class IKnobControllerSink
{
public:
    virtual ~IKnobControllerSink() = default;
    virtual void append(IKnobController* controller) = 0;
};
