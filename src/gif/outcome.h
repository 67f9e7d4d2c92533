// How an image block ends: every way is one value, which the caller turns into its message.
#pragma once

enum class ImageEnd {
    EndCode,                // the end code, then a block terminator (bytes after the end code): 0
    StreamEndsAfterData,    // stream ends after the data: the end code, then the end of the stream: 1
    UnalignedPacket,        // unaligned packet: the end code, then a byte that is no terminator: warning, 0
    EarlyTerminator,        // early terminator: a zero-length sub-block where a code needed bits: 0
    ReadFailure,            // read failure: a sub-block could not be read (reported as it happened): 1
    ReadFailureAfterClear,  // read failure after a clear: the read after a clear code failed, the next did not: 1
    StringTooLong,          // string too long: "Corrupt GIF file (OutCount)", 1
    CodeSizeTooLarge,       // code size too large: a minimum code size above 11, "Corrupt GIF file (code size)", 1
    // The classic program ends at these, with its message and status 1.
    DescriptorShort,        // fewer than 9 bytes of image descriptor
    LocalColoursShort,      // a local colour table entry short of its 3 bytes
    CodeSizeMissing,        // the end of the stream at the minimum code size byte
};
