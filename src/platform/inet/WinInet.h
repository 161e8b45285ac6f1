#pragma once
// The WinINet calls the score library makes, on libcurl: plain HTTP to one
// host and port, one request at a time per handle, read back as a stream.
//
// The rules of this layer:
// - A session (InternetOpenA) holds the user agent and the proxy choice, a
//   connection (InternetConnectA) the host and port, a request
//   (HttpOpenRequestA) the method and path. Each child copies what it needs,
//   so handles may be closed in any order; every handle is closed with
//   InternetCloseHandle, which also abandons a transfer under way.
// - HttpSendRequestA sends the request and returns once the reply's status
//   line and headers are in. Only the headers the caller passes are added to
//   Host, User-Agent and (with a body) Content-Length: no Accept, no
//   Content-Type, no Expect. The body is sent as raw bytes. An HTTP error
//   status is not a failure of the send; read it with HttpQueryInfoA.
// - InternetReadFile hands out the reply body as it arrives; TRUE with 0 bytes
//   read marks its end. A body that breaks off (closed connection, timeout)
//   fails the read. The layer holds at most a small window of unread body, so
//   a huge reply costs no memory until the caller asks for it.
// - Timeouts (milliseconds, set on any handle and inherited by the handles
//   made from it): connect, receive (the longest silence while waiting for a
//   reply) and, beyond WinINet, a total time for the whole request, so a
//   server that trickles its reply cannot hold a request forever.
// - Host names are plain names or addresses ([A-Za-z0-9.-], or an IPv6
//   address in brackets) and paths start with "/" and hold no blanks or
//   control characters, so no text from a setting can rewrite the URL.
//   Loopback hosts are always reached directly, past any proxy.
// Failures set the thread's last error (platform/runtime/LastError.h) to the
// WinINet code and return null or FALSE.
#include "platform/base/WinTypes.h"

#include <cstdint>

using HINTERNET = void*;
using INTERNET_PORT = WORD;
using DWORD_PTR = std::uintptr_t;

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0; // the proxy the environment names
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr DWORD INTERNET_SERVICE_HTTP = 3;
constexpr DWORD INTERNET_FLAG_KEEP_CONNECTION = 0x00400000;

constexpr DWORD INTERNET_OPTION_CONNECT_TIMEOUT = 2;
constexpr DWORD INTERNET_OPTION_SEND_TIMEOUT = 5;
constexpr DWORD INTERNET_OPTION_RECEIVE_TIMEOUT = 6;
// Ours: the whole request, connect to last byte. 0 (the default) is no limit.
constexpr DWORD QVX_INTERNET_OPTION_TOTAL_TIMEOUT = 0x7F000001;

constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;
constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000;

constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_INTERNET_INVALID_OPTION = 12009;
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr DWORD ERROR_INTERNET_CONNECTION_RESET = 12031;
constexpr DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;
constexpr DWORD ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;

HINTERNET InternetOpenA(const char* agent, DWORD accessType, const char* proxy, const char* proxyBypass, DWORD flags);

// Only INTERNET_SERVICE_HTTP; user and password must be null.
HINTERNET InternetConnectA(HINTERNET session, const char* serverName, INTERNET_PORT port, const char* userName,
                           const char* password, DWORD service, DWORD flags, DWORD_PTR context);

// verb "GET" or "POST" (null: "GET"); version null or "HTTP/1.1"; referrer
// and accept types are not sent.
HINTERNET HttpOpenRequestA(HINTERNET connection, const char* verb, const char* objectName, const char* version,
                           const char* referrer, const char** acceptTypes, DWORD flags, DWORD_PTR context);

// headers: "Name: value" lines separated by CR LF (headersLength (DWORD)-1:
// up to the terminator). The body is copied before the call returns.
BOOL HttpSendRequestA(HINTERNET request, const char* headers, DWORD headersLength, const void* optional,
                      DWORD optionalLength);

// HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER: the status as a DWORD;
// without the number flag, its decimal text.
BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD* index);

BOOL InternetReadFile(HINTERNET request, void* buffer, DWORD bytesToRead, DWORD* bytesRead);

// The timeout options take a DWORD of milliseconds.
BOOL InternetSetOptionA(HINTERNET handle, DWORD option, const void* buffer, DWORD bufferLength);

BOOL InternetCloseHandle(HINTERNET handle);
