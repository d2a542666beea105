#pragma once
// How the plug-in system reaches the editing side of a multi-action instance:
// the multi-action action ("Multi-action sequencer and editor") implements
// IMultiActionProvider and answers itself as its IMultiActionDelegate, whose
// editing operations that work declares. Tests use a fake.

class IMultiActionDelegate
{
public:
    virtual ~IMultiActionDelegate() = default;
};

class IMultiActionProvider
{
public:
    virtual ~IMultiActionProvider() = default;

    // Never null; not owned by the caller.
    virtual IMultiActionDelegate* queryMultiActionDelegate() = 0;
};
