// The installation sequence: every phase of an installation, once each and in
// a fixed order, from the read script to the engine exit.
//
// Windows only.
#pragma once

#include "engine/EngineState.h"
#include "payload/ArchiveReader.h"
#include "payload/ArchiveSource.h"
#include "wizard/BackgroundWindow.h"

namespace tv {

// The archive as the engine's start-up located it: the source it is read
// from, where it lies there, and what the payload header and script say of it.
struct InstallationArchive {
  ArchiveSource* source = nullptr;
  ArchiveLocation location;
  ArchiveFacts facts;
  ArchiveOptions options;
};

// Runs the installation and ends the process with exit code 1, after a
// completed installation as after a refused or cancelled one. The run owns
// the installation's state (folders, install type, the lists the records
// leave, the uninstall data) and hands each step what it needs. The
// background window's state is the start-up's: the window is made while the
// script is read.
[[noreturn]] void RunInstallation(EngineState& engine, InstallationArchive& archive, Background& background);

}  // namespace tv
