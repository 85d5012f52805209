#pragma once
// Where the Tangent conversion services are and how long the converters wait for them. The
// defaults below are overridden by the values of HKEY_CURRENT_USER\SOFTWARE\Velmora\Tangent:
// "ServiceUrl", "CaFile" (HTTPS service) and "ServerAddress" (TCP server). The reply key text is
// a secret: it has no default here and comes only from the settings store, "ReplyKeyText" of
// that key or, for every user of the machine, of HKEY_LOCAL_MACHINE\SOFTWARE\Velmora\Tangent.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

struct TangentSettings {
    // HTTPS conversion service: base address of its request paths, the certificate authorities
    // that verify it (empty: the system's), and the text the reply key and IV are made from
    // (63 characters; without it no reply address can be read and conversions fail).
    std::wstring serviceUrl = L"https://t3.velmora.cn";
    std::string caFile;
    std::string replyKeyText;
    int32_t requestConnectTimeoutMs = 15000;
    int32_t requestTimeoutMs = 120000;
    uint32_t queryIntervalMs = 1000;
    int queryLimit = 90;

    // TCP conversion server (IPv4).
    std::string serverAddress = "127.0.0.1";
    uint16_t serverPort = 8091;
    uint32_t serverConnectTimeoutMs = 15000;
    uint32_t receiveTimeoutMs = 30000;
    uint32_t resultPollIntervalMs = 2000;
    int resultPolls = 29;

    // The pause between polls; a real sleep when empty (tests record instead of waiting).
    std::function<void(uint32_t milliseconds)> sleep;
    // Paces the progress questions asked during network waits; the steady clock when empty.
    std::function<std::chrono::steady_clock::time_point()> clock;
};

TangentSettings LoadTangentSettings();
void SleepBetweenPolls(const TangentSettings& settings, uint32_t milliseconds);
