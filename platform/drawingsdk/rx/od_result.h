#pragma once
// Result codes of the kernel. The numbers the host's message table is indexed by are fixed;
// codes without a fixed number sit in a range of their own.

#include "platform/drawingsdk/rx/od_string.h"

enum OdResult : int {
    eOk = 0,
    eMakeMeProxy = 1,
    eInvalidDrawing = 2,
    eNotImplementedYet = 3,
    eNotApplicable = 4,
    eInvalidInput = 5,
    eInvalidFiler = 6,
    eOutOfMemory = 9,
    eNoInterface = 10,
    eNullObjectPointer = 20,
    eKeyNotFound = 26,
    eEndOfFile = 46,
    eCantOpenFile = 48,
    eFileWriteError = 50,
    eNoFileName = 51,
    eFileAccessErr = 53,
    eFileInternalErr = 55,
    eNoDatabase = 122,
    eNotInitializedYet = 255,
    eExtendedError = 314,
    eFileSharingViolation = 339,
    eCantSetEnvVar = 469,

    eNotThatKindOfClass = 1001,
    eFileNotFound,
    eInvalidIndex,
    eDuplicateKey,
    eInvalidDxfCode,
    eBadDxfSequence,
    eDuplicateHandle,
    eInvalidHandle,
    eWasErased,
    eNotOpenForWrite,
    eInvalidOwnerObject,
    eNullObjectId,
    eUnsupportedVersion,
    eInvalidArgs,
    eModuleNotFound,
    eOdResultLast
};

// The kernel's own text for a code; the host's message table replaces it when installed.
const wchar_t* odResultDefaultText(OdResult code);
