#pragma once
// The types, status codes and flag values of the driver calls in Ftd2xx.h,
// numbered as the FTDI D2XX library numbers them. The device backends use
// them without the calls.

#include <cstdint>

using FT_HANDLE = void *;
using FT_STATUS = unsigned long;

enum : FT_STATUS {
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,
    FT_DEVICE_NOT_FOUND = 2,
    FT_DEVICE_NOT_OPENED = 3,
    FT_IO_ERROR = 4,
    FT_INSUFFICIENT_RESOURCES = 5,
    FT_INVALID_PARAMETER = 6,
    FT_INVALID_BAUD_RATE = 7,
    FT_INVALID_ARGS = 16,
    FT_NOT_SUPPORTED = 17,
    FT_OTHER_ERROR = 18,
};

// FT_ListDevices flags.
inline constexpr std::uint32_t FT_LIST_NUMBER_ONLY = 0x80000000;
inline constexpr std::uint32_t FT_LIST_BY_INDEX = 0x40000000;
inline constexpr std::uint32_t FT_LIST_ALL = 0x20000000;
inline constexpr std::uint32_t FT_OPEN_BY_SERIAL_NUMBER = 1;
inline constexpr std::uint32_t FT_OPEN_BY_DESCRIPTION = 2;

// Size of the buffer a description is written into, terminating NUL included.
inline constexpr int FT_DESCRIPTION_SIZE = 64;

// FT_SetDataCharacteristics values.
inline constexpr unsigned char FT_BITS_8 = 8;
inline constexpr unsigned char FT_BITS_7 = 7;
inline constexpr unsigned char FT_STOP_BITS_1 = 0;
inline constexpr unsigned char FT_STOP_BITS_2 = 2;
inline constexpr unsigned char FT_PARITY_NONE = 0;
inline constexpr unsigned char FT_PARITY_ODD = 1;
inline constexpr unsigned char FT_PARITY_EVEN = 2;
inline constexpr unsigned char FT_PARITY_MARK = 3;
inline constexpr unsigned char FT_PARITY_SPACE = 4;

// FT_SetFlowControl values.
inline constexpr unsigned short FT_FLOW_NONE = 0x0000;
inline constexpr unsigned short FT_FLOW_RTS_CTS = 0x0100;
inline constexpr unsigned short FT_FLOW_DTR_DSR = 0x0200;
inline constexpr unsigned short FT_FLOW_XON_XOFF = 0x0400;

// FT_Purge mask bits.
inline constexpr unsigned long FT_PURGE_RX = 1;
inline constexpr unsigned long FT_PURGE_TX = 2;

// Read and write time-out of a handle until FT_SetTimeouts changes it, in ms.
inline constexpr unsigned long FT_DEFAULT_TIMEOUT = 1000;
