// The module's life towards the host: exported entry, setup, handshake and the callbacks registered there.
#pragma once

#include <cstdint>

#include "sdk/host_interfaces.h"

extern "C" {
__attribute__((visibility("default"))) int32_t PlugInMain(int32_t* version, HostSetupCallback* setup);
__attribute__((visibility("default"))) const char* KavroGetPluginSDKVersion();
}

int32_t SetupPlugIn(int32_t version, HostSetupInterface* setup);
int32_t Handshake(int32_t version, HostHandshakeInterface* handshake);
int32_t PublishExtensionTable();
int32_t NoOpLoadCallback();
int32_t InitPlugIn();
int32_t UnloadPlugIn();
void RegisterWithHost();

// Handshake-table handlers.
bool RecreatePainter();
void ForgetClosedFrame(HostFrame frame);
// Application-table and message-filter handlers.
bool PreTranslateAppMessage(void* host, MSG* message);
void OnFrameActivated(void* host);

// The published table "Nimbusfolio Extension HFT".
extern HostHft g_extensionHft;
