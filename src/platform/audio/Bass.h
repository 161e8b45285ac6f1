#pragma once
// The game's audio library, shaped like the 2.3 series of the sound library the
// game was first written for: one output device, samples with per-sample
// playback limits, tracker modules, file and internet streams, channel
// attributes with slides, end syncs and global volumes per channel class.
// Mixed in software and played through SDL audio.
//
// Every handle is a 32-bit number that is never reused during a run; a handle
// that no longer names a live object is refused with BASS_ERROR_HANDLE.
#include "platform/base/WinTypes.h"

using QWORD = std::uint64_t;
using HSAMPLE = DWORD;  // a loaded sample
using HCHANNEL = DWORD; // one playback of a sample
using HMUSIC = DWORD;   // a loaded module (it is its own channel)
using HSTREAM = DWORD;  // a file or internet stream (its own channel)
using HSYNC = DWORD;

// The library's version: major 2, minor 3 in the high word.
constexpr DWORD BASSVERSION = 0x0203;

// Error codes (BASS_ErrorGetCode), with the library's own values.
constexpr int BASS_OK = 0;
constexpr int BASS_ERROR_MEM = 1;
constexpr int BASS_ERROR_FILEOPEN = 2;
constexpr int BASS_ERROR_DRIVER = 3;
constexpr int BASS_ERROR_HANDLE = 5;
constexpr int BASS_ERROR_FORMAT = 6;
constexpr int BASS_ERROR_POSITION = 7;
constexpr int BASS_ERROR_INIT = 8;
constexpr int BASS_ERROR_START = 9;
constexpr int BASS_ERROR_ALREADY = 14;
constexpr int BASS_ERROR_NOCHAN = 18;
constexpr int BASS_ERROR_ILLTYPE = 19;
constexpr int BASS_ERROR_ILLPARAM = 20;
constexpr int BASS_ERROR_DEVICE = 23;
constexpr int BASS_ERROR_NOPLAY = 24;
constexpr int BASS_ERROR_NONET = 32;
constexpr int BASS_ERROR_NOTAVAIL = 37;
constexpr int BASS_ERROR_TIMEOUT = 40;
constexpr int BASS_ERROR_FILEFORM = 41;
constexpr int BASS_ERROR_UNKNOWN = -1;

// Configuration options (BASS_SetConfig / BASS_GetConfig).
constexpr DWORD BASS_CONFIG_GVOL_SAMPLE = 4; // global sample volume, 0-100
constexpr DWORD BASS_CONFIG_GVOL_STREAM = 5; // global stream volume, 0-100
constexpr DWORD BASS_CONFIG_GVOL_MUSIC = 6;  // global module volume, 0-100
constexpr DWORD BASS_CONFIG_NET_TIMEOUT = 11; // internet connect and read timeout, ms

// Sample, module and stream flags.
constexpr DWORD BASS_SAMPLE_LOOP = 4;
constexpr DWORD BASS_SAMPLE_OVER_VOL = 0x10000;
constexpr DWORD BASS_SAMPLE_OVER_POS = 0x20000;
constexpr DWORD BASS_MUSIC_RAMP = 0x200;

// Sync types.
constexpr DWORD BASS_SYNC_END = 2;
constexpr DWORD BASS_SYNC_ONETIME = 0x80000000u;

// Channel states (BASS_ChannelIsActive).
constexpr DWORD BASS_ACTIVE_STOPPED = 0;
constexpr DWORD BASS_ACTIVE_PLAYING = 1;
constexpr DWORD BASS_ACTIVE_STALLED = 2;
constexpr DWORD BASS_ACTIVE_PAUSED = 3;

// Slide flags (BASS_ChannelIsSliding).
constexpr DWORD BASS_SLIDE_FREQ = 1;
constexpr DWORD BASS_SLIDE_VOL = 2;
constexpr DWORD BASS_SLIDE_PAN = 4;

// Tag types (BASS_ChannelGetTags).
constexpr DWORD BASS_TAG_META = 5; // the latest internet-stream title block

// Attribute values that leave the attribute as it is, and the slide volume
// that fades a channel out and then stops it.
constexpr int BASS_KEEP_FREQ = -1;
constexpr int BASS_KEEP_VOLUME = -1;
constexpr int BASS_KEEP_PAN = -101;
constexpr int BASS_SLIDE_FADEOUT = -2;

// A module start position: order in the low word, row in the high word.
constexpr QWORD MAKEMUSICPOS(WORD order, WORD row) { return MAKELONG(order, row); }

struct BASS_SAMPLE {
    DWORD freq = 0;   // default playback rate, Hz
    DWORD volume = 0; // default volume, 0-100
    int pan = 0;      // default pan, -100 to 100
    DWORD flags = 0;
    DWORD length = 0; // length in bytes of 16-bit data
    DWORD max = 0;    // maximum simultaneous playbacks
    DWORD chans = 0;
};

// Called on the library's own sync thread, never inside the mixer, so it may
// call back into the library. user is the value given to BASS_ChannelSetSync.
using SYNCPROC = void (*)(HSYNC handle, DWORD channel, DWORD data, void* user);
// Internet download progress: the received bytes as they arrive (buffer null at the end).
using DOWNLOADPROC = void (*)(const void* buffer, DWORD length, void* user);

DWORD BASS_GetVersion();
int BASS_ErrorGetCode();

// device 1 (or -1) is the first real output device, 0 the no-sound device on
// which everything loads and "plays" without output. window is not used.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND window, const void* clsid);
BOOL BASS_Free();
BOOL BASS_Start();
BOOL BASS_Pause();
BOOL BASS_Stop();
DWORD BASS_SetConfig(DWORD option, DWORD value);
DWORD BASS_GetConfig(DWORD option);

// mem TRUE: file points at length bytes in memory; otherwise it is a path and
// offset/length pick a byte range of the file (length 0: to its end).
HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD flags);
BOOL BASS_SampleFree(HSAMPLE handle);
BOOL BASS_SampleGetInfo(HSAMPLE handle, BASS_SAMPLE* info);
HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, BOOL onlynew);

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags, DWORD freq);
BOOL BASS_MusicFree(HMUSIC handle);

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags);
// Blocks until the stream is connected and its format known, or fails after
// the net timeout. Only http and https URLs are opened.
HSTREAM BASS_StreamCreateURL(const char* url, DWORD offset, DWORD flags, DOWNLOADPROC proc, void* user);
BOOL BASS_StreamFree(HSTREAM handle);

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelStop(DWORD handle);
DWORD BASS_ChannelIsActive(DWORD handle);
DWORD BASS_ChannelGetFlags(DWORD handle);
BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags);
// Samples and streams: a byte position of the 16-bit decoded data. Modules:
// MAKEMUSICPOS(order, row).
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos);
QWORD BASS_ChannelGetPosition(DWORD handle);
// freq in Hz (0: the source's own rate, -1 keep), volume 0-100 (-1 keep),
// pan -100 to 100 (-101 keep).
BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan);
BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* volume, int* pan);
// Moves the attributes linearly to the given values over time ms; volume -2
// fades to silence and then stops the channel (no end sync).
BOOL BASS_ChannelSlideAttributes(DWORD handle, int freq, int volume, int pan, DWORD time);
DWORD BASS_ChannelIsSliding(DWORD handle);
HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC proc, void* user);
BOOL BASS_ChannelRemoveSync(DWORD handle, HSYNC sync);
const char* BASS_ChannelGetTags(DWORD handle, DWORD tags);
