// The builder's view of the installation script: the writer and reader of the script
// block, and the mapping between project files and Settings, in one place so that
// Build, Dump and Project agree on it.
#pragma once

#include "ProjectScript.h"
#include "payload/PayloadFormat.h"
#include "payload/ScriptReader.h"
#include "payload/ScriptWriter.h"
#include "payload/Settings.h"
