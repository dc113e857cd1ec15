#!/usr/bin/env python3
"""Validates the three manifest files of one package against the winget
manifest schemas kept in tests/data/winget, and checks what the installer
manifest says about the setup: its SHA-256 and the quiet-mode exit codes."""
import hashlib
import json
import pathlib
import sys

import jsonschema
import yaml

schemas_dir, manifest_dir, package_id, setup = (pathlib.Path(a) for a in sys.argv[1:5])
package_id = str(package_id)
failures = []

files = {
    "version": manifest_dir / f"{package_id}.yaml",
    "defaultLocale": manifest_dir / f"{package_id}.locale.en-US.yaml",
    "installer": manifest_dir / f"{package_id}.installer.yaml",
}
documents = {}
for kind, path in files.items():
    schema = json.loads((schemas_dir / f"manifest.{kind}.1.6.0.subset.json").read_text())
    jsonschema.Draft202012Validator.check_schema(schema)
    document = yaml.safe_load(path.read_text(encoding="utf-8"))
    documents[kind] = document
    for error in jsonschema.Draft202012Validator(schema).iter_errors(document):
        failures.append(f"{path.name}: {error.json_path}: {error.message}")

installer = documents["installer"]
digest = hashlib.sha256(setup.read_bytes()).hexdigest().upper()
if installer["Installers"][0]["InstallerSha256"].upper() != digest:
    failures.append("InstallerSha256 is not the setup's digest")
expected = {1602: "cancelledByUser", 1618: "installInProgress", 1633: "systemNotSupported",
            1638: "downgrade", 1620: "contactSupport", 1639: "invalidParameter", 1603: "contactSupport"}
got = {e["InstallerReturnCode"]: e["ReturnResponse"] for e in installer["ExpectedReturnCodes"]}
if got != expected:
    failures.append(f"ExpectedReturnCodes {got}")
if installer["InstallerSuccessCodes"] != [3010]:
    failures.append(f"InstallerSuccessCodes {installer['InstallerSuccessCodes']}")
for kind in files:
    if documents[kind]["PackageIdentifier"] != package_id:
        failures.append(f"{kind}: PackageIdentifier {documents[kind]['PackageIdentifier']}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
