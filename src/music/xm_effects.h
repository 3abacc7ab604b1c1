#pragma once
// The effect numbers of XM pattern data, named once: the player dispatches on them and the module
// writer of the tools and tests writes them.
#include <cstdint>

namespace xm_effect {

// The effect byte of a cell: 0-9 are effects 0-9, 10-35 the letters A-Z.
enum Effect : std::uint8_t {
    kArpeggio = 0x00,              // 0xy
    kPortaUp = 0x01,               // 1xx
    kPortaDown = 0x02,             // 2xx
    kTonePorta = 0x03,             // 3xx
    kVibrato = 0x04,               // 4xy
    kTonePortaVolumeSlide = 0x05,  // 5xy
    kVibratoVolumeSlide = 0x06,    // 6xy
    kTremolo = 0x07,               // 7xy
    kSetPanning = 0x08,            // 8xx
    kSampleOffset = 0x09,          // 9xx
    kVolumeSlide = 0x0A,           // Axy
    kPositionJump = 0x0B,          // Bxx
    kSetVolume = 0x0C,             // Cxx
    kPatternBreak = 0x0D,          // Dxx
    kExtended = 0x0E,              // Exy: x picks the command (ExtendedCommand), y its value
    kSetSpeed = 0x0F,              // Fxx
    kSetGlobalVolume = 0x10,       // Gxx
    kGlobalVolumeSlide = 0x11,     // Hxy
    kKeyOffEffect = 0x14,          // Kxx
    kEnvelopePosition = 0x15,      // Lxx
    kPanningSlide = 0x19,          // Pxy
    kRetrigger = 0x1B,             // Rxy
    kTremor = 0x1D,                // Txy
    kExtraFinePorta = 0x21,        // Xxy: x picks the direction (ExtraFinePortaCommand), y the amount
};
inline constexpr int kEffectNumberCount = 36;  // 0-9 and A-Z

// The commands of Exy, in its upper nibble.
enum ExtendedCommand : std::uint8_t {
    kFinePortaUp = 0x1,          // E1y
    kFinePortaDown = 0x2,        // E2y
    kGlissando = 0x3,            // E3y
    kVibratoWaveform = 0x4,      // E4y
    kSetFinetune = 0x5,          // E5y
    kPatternLoop = 0x6,          // E6y
    kTremoloWaveform = 0x7,      // E7y
    kCoarsePanning = 0x8,        // E8y
    kRetriggerNote = 0x9,        // E9y
    kFineVolumeSlideUp = 0xA,    // EAy
    kFineVolumeSlideDown = 0xB,  // EBy
    kNoteCut = 0xC,              // ECy
    kNoteDelay = 0xD,            // EDy
    kPatternDelay = 0xE,         // EEy
};
inline constexpr int kExtendedCommandCount = 16;

// The directions of Xxy, in its upper nibble.
enum ExtraFinePortaCommand : std::uint8_t {
    kExtraFinePortaUp = 0x1,    // X1y
    kExtraFinePortaDown = 0x2,  // X2y
};

}  // namespace xm_effect
