#!/usr/bin/env python3
"""The Debian package as a new user gets it: built once with cpack, its files and
dependencies read with dpkg-deb, installed into a scratch root with dpkg --root (its
maintainer scripts make the user and the data folder there), the installed programs run,
the unit checked with systemd-analyze verify when the tool is there, and the package
removed again with its configuration file kept.

Usage: check_deb.py BUILD_DIR PROGRAM...     (prints PASS/FAIL lines, status 1 on a FAIL)
Standard library only.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Besides the programs and their pages (usr/bin/P, usr/share/man/man1/P.1.gz).
FILES = [
    "etc/default/zephyx",
    "usr/lib/systemd/system/zephyx.service",
    "usr/lib/sysusers.d/zephyx.conf",
    "usr/lib/tmpfiles.d/zephyx.conf",
    "usr/libexec/zephyx/zephyx-tmux",
    "usr/share/doc/zephyx/INIT.TNC",
    "usr/share/doc/zephyx/demo.tnc",
    "usr/share/doc/zephyx/zephyx.default.sample",
    "usr/share/doc/zephyx/zphx.cfg",
]


def run(*command, **options):
    return subprocess.run(list(command), capture_output=True, text=True, timeout=120, **options)


def main():
    build, programs = sys.argv[1], sys.argv[2:]
    failures = []

    def check(what, condition, detail=""):
        print("%s deb_%s%s" % ("PASS" if condition else "FAIL", what,
                               "" if condition else "  " + str(detail)))
        if not condition:
            failures.append(what)
        return condition

    # As root dpkg writes the scratch root itself; otherwise fakeroot pretends.
    as_root = [] if os.geteuid() == 0 else ["fakeroot"]
    work = tempfile.mkdtemp(prefix="zephyx-deb.")
    try:
        made = run("cpack", "-G", "DEB", "-B", work, cwd=build)
        debs = glob.glob(os.path.join(work, "zephyx_*.deb"))
        if not check("built", made.returncode == 0 and len(debs) == 1,
                     made.stdout[-400:] + made.stderr[-400:]):
            return 1
        deb = debs[0]

        listed = run("dpkg-deb", "--contents", deb).stdout.split("\n")
        files = {line.split()[-1][2:] for line in listed if line and not line.endswith("/")}
        wanted = set(FILES) | {"usr/bin/" + p for p in programs} | {
            "usr/share/man/man1/%s.1.gz" % p for p in programs}
        check("files", files == wanted, "missing %s, more %s" % (sorted(wanted - files),
                                                                sorted(files - wanted)))
        control = run("dpkg-deb", "--field", deb).stdout
        conffiles = run("dpkg-deb", "--info", deb, "conffiles").stdout.split()
        check("conffile", conffiles == ["/etc/default/zephyx"], conffiles)

        # Every shared library a program needs comes from a package the package depends on.
        depends = re.search(r"^Depends: (.*)$", control, re.M)
        depends = {d.strip().split()[0] for d in depends.group(1).split(",")} if depends else set()
        unpacked = os.path.join(work, "unpacked")
        run("dpkg-deb", "--extract", deb, unpacked)
        needed = set()
        for program in programs:
            dynamic = run("readelf", "-d", os.path.join(unpacked, "usr/bin", program)).stdout
            needed |= set(re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", dynamic))
        undeclared = {}
        for library in sorted(needed):
            # "libc6:amd64, libc6-i386: /usr/lib/.../libm.so.6": any owner will do.
            lines = run("dpkg", "-S", "*/" + library).stdout.split("\n")
            owners = {name.strip().split(":")[0] for line in lines if ": " in line
                      for name in line.split(": ")[0].split(",")}
            if not owners & depends:
                undeclared[library] = sorted(owners)
        check("depends_on_linked_libraries", needed and not undeclared,
              "needed %s, not in Depends (%s): %s" % (sorted(needed), sorted(depends),
                                                     undeclared))
        check("depends_on_tmux", "tmux" in depends, sorted(depends))

        # Install into a scratch root: an empty dpkg database, no chroot for the scripts
        # (they honour DPKG_ROOT), and the host's libraries standing in for the Depends.
        root = os.path.join(work, "root")
        os.makedirs(os.path.join(root, "var/lib/dpkg/info"))
        os.makedirs(os.path.join(root, "var/lib/dpkg/updates"))
        open(os.path.join(root, "var/lib/dpkg/status"), "w").close()
        dpkg = as_root + ["dpkg", "--root=" + root, "--force-depends",
                          "--force-script-chrootless", "--force-not-root"]
        installed = run(*dpkg, "--install", deb)
        if not check("installs", installed.returncode == 0, installed.stderr[-600:]):
            return 1
        version = run(os.path.join(root, "usr/bin/zephyx"), "--version")
        check("installed_version", version.returncode == 0 and
              re.fullmatch(r"zephyx \d+\.\d+\.\d+\n", version.stdout), version.stdout)
        with open(os.path.join(root, "etc/passwd")) as f:
            user = [line for line in f.read().split("\n") if line.startswith("zephyx:")]
        with open(os.path.join(root, "etc/group")) as f:
            dialout = [line for line in f.read().split("\n") if line.startswith("dialout:")]
        check("service_user", user and user[0].split(":")[5] == "/var/lib/zephyx" and
              dialout and "zephyx" in dialout[0].split(":")[3].split(","), (user, dialout))
        folder = os.stat(os.path.join(root, "var/lib/zephyx"))
        check("data_folder", user and str(folder.st_uid) == user[0].split(":")[2],
              "owner %d" % folder.st_uid)

        # The sample zphx.cfg passes the configuration check: the node goes on to open its
        # ports (missing here, a fault with status 2) instead of showing the failure text.
        scratch = os.path.join(work, "folder")
        os.makedirs(scratch)
        shutil.copy(os.path.join(root, "usr/share/doc/zephyx/zphx.cfg"), scratch)
        node = run(os.path.join(root, "usr/bin/zephyx"), cwd=scratch, stdin=subprocess.DEVNULL,
                   env=dict(os.environ, ZEPHYX_COM1=os.path.join(scratch, "none1"),
                            ZEPHYX_COM2=os.path.join(scratch, "none2")))
        check("sample_config_passes", node.returncode == 2 and "invalid parameter" not in
              node.stdout and "device unavailable" in node.stderr,
              "status %d: %r %r" % (node.returncode, node.stdout[-300:], node.stderr[-300:]))

        if shutil.which("systemd-analyze"):
            # The host's systemd reads the unit, its commands found in the scratch root.
            with open(os.path.join(root, "usr/lib/systemd/system/zephyx.service")) as f:
                unit = f.read()
            unit = re.sub(r"(?<=[= ])/usr/", root + "/usr/", unit)
            os.makedirs(os.path.join(work, "units"))
            unit_path = os.path.join(work, "units", "zephyx.service")
            with open(unit_path, "w") as f:
                f.write(unit)
            verified = run("systemd-analyze", "verify", "--man=no", unit_path)
            check("unit_verifies", verified.returncode == 0 and not verified.stderr.strip() and
                  not verified.stdout.strip(), verified.stdout + verified.stderr)
        else:
            print("SKIP deb_unit_verifies  no systemd-analyze")

        removed = run(*dpkg, "--remove", "zephyx")
        check("removes_keeping_conffile", removed.returncode == 0 and
              not os.path.exists(os.path.join(root, "usr/bin/zephyx")) and
              os.path.exists(os.path.join(root, "etc/default/zephyx")), removed.stderr[-400:])
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
