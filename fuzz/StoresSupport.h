#pragma once
// Shared by the targets that run the program's stores.

#include "FuzzSupport.h"
#include "OrvStoreWriter.h"

#include "settings/OrvStoreFiles.h"

namespace StoresSupport {

// Ends an input's use of the stores when it goes: what the input handed to
// the store writer is written, and what the stores keep of their files is
// let go. The next input's files are then read afresh, and an input ends
// with as many allocations as it began with (else libFuzzer searches the
// heap for leaks after nearly every input). Made first in an input, so that
// it goes last.
struct EndWithInput
{
    EndWithInput() = default;
    EndWithInput(const EndWithInput&) = delete;
    EndWithInput& operator=(const EndWithInput&) = delete;
    ~EndWithInput()
    {
        FuzzSupport::check(OrvStoreWriter::waitForWrites(30000), "the store writer ends within 30 s");
        OrvStoreFiles::forgetWritten();
    }
};

} // namespace StoresSupport
