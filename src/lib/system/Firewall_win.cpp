/*
 * Edits the port and program entries of the firewall's current profile over COM. ConnectFirewall
 * fills one connection shared by the whole process; the functions that open, close, authorize and
 * remove need its profile and answer kNotConnected without it. Each of these fetches its
 * collection afresh from the profile. The two that add first look for an existing entry, then
 * create an object, fill it in and hand it to the collection as the last step.
 */
#include "lib/system/Firewall.h"

#include <windows.h>

#include <netfw.h>
#include <oleauto.h>

#include <utility>

#include "lib/system/ComRef.h"

namespace tv {

namespace {

namespace result = firewallresult;

// The legacy firewall classes and interfaces (named here so no import
// library of GUIDs is needed).
const CLSID kNetFwMgrClass = {0x304CE942, 0x6E39, 0x40D8, {0x94, 0x3A, 0xB9, 0x13, 0xC4, 0x0C, 0x9C, 0xD4}};
const IID kNetFwMgrInterface = {0xF7898AF5, 0xCAC4, 0x4632, {0xA2, 0xEC, 0xDA, 0x06, 0xE5, 0x11, 0x1A, 0xF2}};
const CLSID kAuthorizedApplicationClass = {0xEC9846B3,
                                           0x2762,
                                           0x4A6B,
                                           {0xA2, 0x14, 0x6A, 0xCB, 0x60, 0x34, 0x62, 0xD2}};
const IID kAuthorizedApplicationInterface = {0xB5E64FFA,
                                             0xC2C5,
                                             0x444E,
                                             {0xA3, 0x01, 0xFB, 0x5E, 0x00, 0x01, 0x80, 0x50}};
const CLSID kOpenPortClass = {0x0CA545C6, 0x37AD, 0x4A6C, {0xBF, 0x92, 0x9F, 0x76, 0x10, 0x06, 0x7E, 0xF5}};
const IID kOpenPortInterface = {0xE0483BA0, 0x47FF, 0x4D9C, {0xA6, 0xD6, 0x77, 0x41, 0xD0, 0xB1, 0x95, 0xF7}};

// A BSTR freed when it goes.
class Bstr {
 public:
  // The length is passed along, so the copy does not depend on finding a terminator. The BSTR is
  // null when the allocation fails, which SysFreeString accepts.
  explicit Bstr(const String& textW)
      : b_(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(textW.w_str()), static_cast<UINT>(textW.Chars()))) {}
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return b_; }

 private:
  BSTR b_;
};

// A set profile is what counts as connected. The manager can be present without it, after a
// connection attempt that failed halfway.
struct FirewallConnection {
  ComRef<INetFwMgr> manager;
  ComRef<INetFwProfile> profile;
};

// Built on the first call; every function here gets the same object, so a disconnect takes effect
// for all of them.
FirewallConnection& Connection() {
  static FirewallConnection connection;
  return connection;
}

// Only 17 selects UDP; every other number, not just 6, is treated as TCP.
NET_FW_IP_PROTOCOL ProtocolOf(int protocol) {
  return protocol == kFirewallProtocolUdp ? NET_FW_IP_PROTOCOL_UDP : NET_FW_IP_PROTOCOL_TCP;
}

}  // namespace

int ConnectFirewall() {
  FirewallConnection& c = Connection();
  // A connected state is not refreshed: if another profile becomes current later, it is picked up
  // only after DisconnectFirewall and a new connect.
  if (c.profile) return result::kOk;
  if (!c.manager && FAILED(CoCreateInstance(kNetFwMgrClass, nullptr, CLSCTX_INPROC_SERVER, kNetFwMgrInterface,
                                            c.manager.OutVoid()))) {
    // Leaves the manager empty so that the next call tries to create it again.
    c.manager.Reset();
    return result::kManagerNotCreated;
  }
  ComRef<INetFwPolicy> policy;
  if (FAILED(c.manager->get_LocalPolicy(policy.Out())) || !policy) return result::kNoLocalPolicy;
  // On failure only the profile is cleared. The manager stays, and the next attempt starts from it
  // instead of creating another.
  if (FAILED(policy->get_CurrentProfile(c.profile.Out())) || !c.profile) {
    c.profile.Reset();
    return result::kNoCurrentProfile;
  }
  return result::kOk;
}

void DisconnectFirewall() {
  Connection().profile.Reset();
  Connection().manager.Reset();
}

int OpenFirewallPort(uint32_t port, int protocol, const String& nameW) {
  FirewallConnection& c = Connection();
  if (!c.profile) return result::kNotConnected;
  // Checked before the conversion to LONG: 65535 is accepted, 65536 and 0 are not.
  if (port == 0 || port > 65535) return result::kMissingArgument;
  ComRef<INetFwOpenPorts> ports;
  if (FAILED(c.profile->get_GloballyOpenPorts(ports.Out())) || !ports) return result::kNoPortCollection;
  ComRef<INetFwOpenPort> existing;
  // The lookup goes by port and protocol alone, so an entry under a different name also counts and
  // keeps its name.
  if (SUCCEEDED(ports->Item(static_cast<LONG>(port), ProtocolOf(protocol), existing.Out())) && existing) {
    return result::kOk;
  }
  ComRef<INetFwOpenPort> entry;
  if (FAILED(CoCreateInstance(kOpenPortClass, nullptr, CLSCTX_INPROC_SERVER, kOpenPortInterface, entry.OutVoid())) ||
      !entry) {
    return result::kPortNotCreated;
  }
  // The new entry is a free-standing object until Add below, so a return from any step before that
  // leaves the firewall's list unchanged.
  if (FAILED(entry->put_Port(static_cast<LONG>(port))) || FAILED(entry->put_Protocol(ProtocolOf(protocol)))) {
    return result::kPortPropertyRefused;
  }
  Bstr name(nameW);
  if (FAILED(entry->put_Name(name.get()))) return result::kPortNameRefused;
  if (FAILED(ports->Add(entry.operator->()))) return result::kAddRefused;
  return result::kOk;
}

int CloseFirewallPort(uint32_t port, int protocol) {
  FirewallConnection& c = Connection();
  if (!c.profile) return result::kNotConnected;
  ComRef<INetFwOpenPorts> ports;
  if (FAILED(c.profile->get_GloballyOpenPorts(ports.Out())) || !ports) return result::kNoPortCollection;
  // The port range is not checked here; whatever Remove refuses comes back as kRemoveRefused.
  if (FAILED(ports->Remove(static_cast<LONG>(port), ProtocolOf(protocol)))) return result::kRemoveRefused;
  return result::kOk;
}

int AuthorizeFirewallProgram(const String& programW, const String& nameW) {
  FirewallConnection& c = Connection();
  if (!c.profile) return result::kNotConnected;
  if (programW.IsEmpty()) return result::kMissingArgument;
  ComRef<INetFwAuthorizedApplications> applications;
  if (FAILED(c.profile->get_AuthorizedApplications(applications.Out())) || !applications) {
    return result::kNoCollection;
  }
  Bstr path(programW);
  ComRef<INetFwAuthorizedApplication> existing;
  // Entries are found by image path, not by name. A failed lookup is taken as "no entry yet" and
  // is not reported as an error.
  if (SUCCEEDED(applications->Item(path.get(), existing.Out())) && existing) {
    VARIANT_BOOL enabled = VARIANT_FALSE;
    if (FAILED(existing->get_Enabled(&enabled))) return result::kStateUnreadable;
    // VARIANT_TRUE is -1, so the test is against VARIANT_FALSE. A disabled entry does not end the
    // call: a new entry for the same path is created and added below.
    if (enabled != VARIANT_FALSE) return result::kOk;
  }
  ComRef<INetFwAuthorizedApplication> entry;
  if (FAILED(CoCreateInstance(kAuthorizedApplicationClass, nullptr, CLSCTX_INPROC_SERVER,
                              kAuthorizedApplicationInterface, entry.OutVoid())) ||
      !entry) {
    return result::kApplicationNotCreated;
  }
  if (FAILED(entry->put_ProcessImageFileName(path.get()))) return result::kImageNameRefused;
  Bstr name(nameW);
  if (FAILED(entry->put_Name(name.get()))) return result::kNameRefused;
  if (FAILED(applications->Add(entry.operator->()))) return result::kAddRefused;
  return result::kOk;
}

int RemoveFirewallProgram(const String& programW) {
  FirewallConnection& c = Connection();
  if (!c.profile) return result::kNotConnected;
  ComRef<INetFwAuthorizedApplications> applications;
  if (FAILED(c.profile->get_AuthorizedApplications(applications.Out())) || !applications) {
    return result::kNoCollection;
  }
  Bstr path(programW);
  // Only the path identifies the entry, so the name it was authorized under is not needed.
  if (FAILED(applications->Remove(path.get()))) return result::kRemoveRefused;
  return result::kOk;
}

}  // namespace tv
