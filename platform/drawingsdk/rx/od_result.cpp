#include "platform/drawingsdk/rx/od_result.h"

const wchar_t* odResultDefaultText(OdResult code) {
    switch (code) {
        case eOk: return L"No error";
        case eMakeMeProxy: return L"Make me proxy";
        case eInvalidDrawing: return L"Invalid Drawing";
        case eNotImplementedYet: return L"Not implemented yet";
        case eNotApplicable: return L"Not applicable";
        case eInvalidInput: return L"Invalid input";
        case eInvalidFiler: return L"Invalid filer";
        case eOutOfMemory: return L"Out of memory";
        case eNoInterface: return L"No interface";
        case eNullObjectPointer: return L"Null object pointer";
        case eKeyNotFound: return L"Key not found";
        case eEndOfFile: return L"Unexpected end of file";
        case eCantOpenFile: return L"Can't open file";
        case eFileWriteError: return L"File write error";
        case eNoFileName: return L"No filename";
        case eFileAccessErr: return L"File access error";
        case eFileInternalErr: return L"File internal error";
        case eNoDatabase: return L"No database";
        case eNotInitializedYet: return L"Not initialized yet";
        case eExtendedError: return L"Extended error";
        case eFileSharingViolation: return L"File sharing violation";
        case eCantSetEnvVar: return L"Can not set environment variable";
        case eNotThatKindOfClass: return L"Object of class is not of the expected class";
        case eFileNotFound: return L"File not found";
        case eInvalidIndex: return L"Invalid index";
        case eDuplicateKey: return L"Duplicate key";
        case eInvalidDxfCode: return L"Invalid DXF group code";
        case eBadDxfSequence: return L"Bad DXF sequence";
        case eDuplicateHandle: return L"Duplicate handle";
        case eInvalidHandle: return L"Invalid handle";
        case eWasErased: return L"Object was erased";
        case eNotOpenForWrite: return L"Object is not open for write";
        case eInvalidOwnerObject: return L"Invalid owner object";
        case eNullObjectId: return L"Null object id";
        case eUnsupportedVersion: return L"Unsupported file version";
        case eInvalidArgs: return L"Invalid arguments";
        case eModuleNotFound: return L"Module not found";
        default: return L"Unknown error";
    }
}
