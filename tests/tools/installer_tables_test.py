#!/usr/bin/env python3
"""Reads the installer's own tables (msiinfo export, from msitools) and checks what
decides the cases Wine cannot run as Windows does: which of the installer's actions run
in each kind of run (first install, removal, the older version's removal in an upgrade
as Windows runs it and as Wine runs it, the newer version's install, a second run of
the installed version, a repair asked for), in what order against the standard actions,
in which phase, and which versions the upgrade rows find.

    tests/tools/installer_tables_test.py MSIINFO RELEASE.msi NEXT.msi

NEXT.msi holds the same files as the next version.
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

MSIINFO = RELEASE = NEXT = None

# Custom action types (the low bits name the kind, the others how it runs).
DEFERRED = 0x400
NO_IMPERSONATE = 0x800
CONTINUE = 0x40  # the installation goes on whatever the action returns
DLL_IN_BINARY = 1
SET_PROPERTY = 51


def export(package, table):
    """The table's rows as dictionaries of its columns (all text)."""
    # msiinfo writes a table's binary streams into a folder of the table's name, beside
    # wherever it runs: here, a folder of its own.
    with tempfile.TemporaryDirectory() as folder:
        text = subprocess.run([MSIINFO, "export", os.path.abspath(package), table],
                              capture_output=True, check=True, text=True, encoding="utf-8",
                              cwd=folder).stdout
    lines = text.replace("\r\n", "\n").rstrip("\n").split("\n")
    columns = lines[0].split("\t")
    # The second line gives the column types, the third the table's name and key.
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:]]


# A small reader of Windows Installer conditions: properties, "quoted" texts, whole
# numbers, NOT, AND, OR, parentheses, = <> and ~= (which compares ignoring case). What
# it does not know is refused, so a condition written beyond it fails the test rather
# than being read wrongly.
TOKEN = re.compile(r'\s*(?:(?P<text>"[^"]*")|(?P<op>~=|<>|=|\(|\))|(?P<word>[A-Za-z_][A-Za-z0-9_.]*)'
                   r'|(?P<number>-?[0-9]+))')


def tokens(condition):
    at, found = 0, []
    while at < len(condition.rstrip()):
        match = TOKEN.match(condition, at)
        if not match:
            raise ValueError("cannot read %r at %d" % (condition, at))
        kind = match.lastgroup
        found.append((kind, match.group(kind)))
        at = match.end()
    return found


class Condition:
    def __init__(self, condition, properties):
        self.tokens = tokens(condition)
        self.properties = properties
        self.at = 0

    def value(self):
        result = self.disjunction()
        if self.at != len(self.tokens):
            raise ValueError("left over: %r" % (self.tokens[self.at:],))
        return result

    def peek(self):
        return self.tokens[self.at] if self.at < len(self.tokens) else (None, None)

    def take(self):
        token = self.peek()
        self.at += 1
        return token

    def keyword(self, word):
        kind, text = self.peek()
        if kind == "word" and text.upper() == word:
            self.at += 1
            return True
        return False

    def disjunction(self):
        result = self.conjunction()
        while self.keyword("OR"):
            right = self.conjunction()
            result = result or right
        return result

    def conjunction(self):
        result = self.negation()
        while self.keyword("AND"):
            right = self.negation()
            result = result and right
        return result

    def negation(self):
        if self.keyword("NOT"):
            return not self.negation()
        return self.comparison()

    def operand(self):
        kind, text = self.take()
        if kind == "text":
            return text[1:-1]
        if kind == "number":
            return int(text)
        if kind == "word" and text.upper() not in ("AND", "OR", "NOT"):
            return self.properties.get(text, "")
        raise ValueError("no operand at %r" % text)

    def comparison(self):
        if self.peek() == ("op", "("):
            self.take()
            result = self.disjunction()
            if self.take() != ("op", ")"):
                raise ValueError("no closing parenthesis")
            return result
        left = self.operand()
        kind, op = self.peek()
        if kind != "op" or op not in ("=", "<>", "~="):
            return left not in ("", 0)
        self.take()
        right = self.operand()
        if op == "~=":
            return str(left).upper() == str(right).upper()
        return (left == right) if op == "=" else (left != right)


def runs(condition, properties):
    return condition == "" or Condition(condition, properties).value()


class ConditionReaderTest(unittest.TestCase):
    def test_reads_what_the_tables_use(self):
        cases = [
            ('REMOVE~="ALL" AND NOT UPGRADINGPRODUCTCODE', {"REMOVE": "all"}, True),
            ('REMOVE~="ALL" AND NOT UPGRADINGPRODUCTCODE', {"REMOVE": "ALL", "UPGRADINGPRODUCTCODE": "{X}"}, False),
            ('REMOVE~="ALL"', {"REMOVE": "Feature"}, False),
            ("Installed AND NOT (REMOVE OR REINSTALL)", {"Installed": "1"}, True),
            ("Installed AND NOT (REMOVE OR REINSTALL)", {"Installed": "1", "REINSTALL": "ALL"}, False),
            ("NOT A OR B AND C", {"A": "1", "B": "1", "C": ""}, False),
            ("", {}, True),
        ]
        for condition, properties, expected in cases:
            with self.subTest(condition=condition, properties=properties):
                self.assertEqual(runs(condition, properties), expected)

    def test_refuses_what_it_cannot_read(self):
        for condition in ('A >< "1"', "A AND", '(A', "A B"):
            with self.subTest(condition=condition):
                with self.assertRaises(ValueError):
                    runs(condition, {})


UPGRADE_CODE = "{5F0B7C4E-2D8A-4B61-9C3E-7A15D2E96B40}"
OLDER = "{00000000-0000-0000-0000-000000000001}"

# Each kind of run: the properties Windows Installer has when the actions' conditions
# are read (after FindRelatedProducts, the property the immediate action sets included
# where the Run value named this copy), and the installer's actions that must run.
RUNS = [
    ("first install", {},
     {"CloseRunningCopies", "SetCompleteProgramEntryData", "CompleteProgramEntry"}),
    ("removal", {"Installed": "1", "REMOVE": "ALL"},
     {"CloseRunningCopies", "SetRemoveRunValueData", "RemoveRunValue"}),
    # Windows removes the older version inside the newer one's run and tells it so.
    ("the older version's removal, by Windows", {"Installed": "1", "REMOVE": "ALL",
                                                "UPGRADINGPRODUCTCODE": OLDER},
     {"CloseRunningCopies"}),
    # Wine runs it as a plain removal: the Run value goes, and the newer version must
    # put it back.
    ("the older version's removal, by Wine", {"Installed": "1", "REMOVE": "ALL"},
     {"CloseRunningCopies", "SetRemoveRunValueData", "RemoveRunValue"}),
    ("the newer version over the older, start with Windows on",
     {"WIX_UPGRADE_DETECTED": OLDER, "RestoreRunValue": '"C:\\P\\perchling.exe"'},
     {"CloseRunningCopies", "RememberRunValue", "RestoreRunValue",
      "SetCompleteProgramEntryData", "CompleteProgramEntry"}),
    ("the newer version over the older, start with Windows off",
     {"WIX_UPGRADE_DETECTED": OLDER},
     {"CloseRunningCopies", "RememberRunValue", "SetCompleteProgramEntryData",
      "CompleteProgramEntry"}),
    ("the installed version run again", {"Installed": "1"},
     {"RepairOnRerun", "CloseRunningCopies", "SetCompleteProgramEntryData",
      "CompleteProgramEntry"}),
    ("a repair asked for (msiexec /f)", {"Installed": "1", "REINSTALL": "ALL"},
     {"CloseRunningCopies", "SetCompleteProgramEntryData", "CompleteProgramEntry"}),
]


class InstallerTablesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sequence = {row["Action"]: row for row in export(RELEASE, "InstallExecuteSequence")}
        cls.actions = {row["Action"]: row for row in export(RELEASE, "CustomAction")}
        cls.properties = {row["Property"]: row["Value"] for row in export(RELEASE, "Property")}

    def at(self, action):
        self.assertIn(action, self.sequence, "%s is not in the sequence" % action)
        return int(self.sequence[action]["Sequence"])

    def assertBefore(self, first, second):
        self.assertLess(self.at(first), self.at(second), "%s must come before %s" % (first, second))

    def test_each_kind_of_run_runs_its_actions(self):
        for what, properties, expected in RUNS:
            with self.subTest(run=what):
                ran = {action for action in self.actions
                       if action in self.sequence and runs(self.sequence[action]["Condition"], properties)}
                self.assertEqual(ran, expected)

    def test_every_action_is_in_the_sequence(self):
        self.assertEqual(set(self.actions) - set(self.sequence), set())

    def test_the_actions_come_where_what_they_need_is_there(self):
        # The repair is asked for before the features' states are settled.
        self.assertBefore("RepairOnRerun", "CostFinalize")
        # The running copy ends once the folder is known, before the files in use are
        # looked for and before anything goes (the older version included).
        self.assertBefore("CostFinalize", "CloseRunningCopies")
        self.assertBefore("CloseRunningCopies", "InstallValidate")
        self.assertBefore("CloseRunningCopies", "RemoveExistingProducts")
        # The Run value is read while the older version is still there, and written
        # back after the new files and registry values.
        self.assertBefore("FindRelatedProducts", "RememberRunValue")
        self.assertBefore("CostFinalize", "RememberRunValue")
        self.assertBefore("RememberRunValue", "RemoveExistingProducts")
        self.assertBefore("InstallFiles", "RestoreRunValue")
        self.assertBefore("WriteRegistryValues", "RestoreRunValue")
        self.assertBefore("RestoreRunValue", "InstallFinalize")
        # The Run value goes after the shortcut and before the files.
        self.assertBefore("SetRemoveRunValueData", "RemoveRunValue")
        self.assertBefore("RemoveShortcuts", "SetRemoveRunValueData")
        self.assertBefore("RemoveRunValue", "RemoveFiles")
        # The entry is completed after the service wrote it.
        self.assertBefore("RegisterProduct", "SetCompleteProgramEntryData")
        self.assertBefore("PublishProduct", "SetCompleteProgramEntryData")
        self.assertBefore("SetCompleteProgramEntryData", "CompleteProgramEntry")
        self.assertBefore("CompleteProgramEntry", "InstallFinalize")
        # An older version goes before the new files come (wixl writes no versions).
        self.assertBefore("InstallInitialize", "RemoveExistingProducts")
        self.assertBefore("RemoveExistingProducts", "InstallFiles")

    def test_each_action_runs_in_its_phase_as_the_user(self):
        deferred = {"RemoveRunValue", "RestoreRunValue", "CompleteProgramEntry"}
        for name, row in self.actions.items():
            with self.subTest(action=name):
                kind = int(row["Type"])
                self.assertEqual(bool(kind & DEFERRED), name in deferred)
                self.assertFalse(kind & NO_IMPERSONATE, "runs as the system, not the user")
        # Only ending the running copy may stop the installation (the user's Cancel).
        for name, row in self.actions.items():
            if int(row["Type"]) & 0x3F == DLL_IN_BINARY:
                with self.subTest(action=name):
                    self.assertEqual(not int(row["Type"]) & CONTINUE, name == "CloseRunningCopies")

    def test_the_deferred_actions_get_their_data(self):
        # A deferred action reads only CustomActionData: the property of its own name.
        self.assertEqual(self.actions["SetRemoveRunValueData"]["Source"], "RemoveRunValue")
        self.assertEqual(self.actions["SetRemoveRunValueData"]["Target"], "[#perchling.exe]")
        self.assertEqual(self.actions["SetCompleteProgramEntryData"]["Source"], "CompleteProgramEntry")
        self.assertEqual(self.actions["SetCompleteProgramEntryData"]["Target"],
                         "[ProductCode];[ARPSIZE];[#perchling.exe]")
        self.assertEqual(self.actions["RepairOnRerun"]["Source"], "REINSTALL")
        self.assertEqual(self.actions["RepairOnRerun"]["Target"], "ALL")
        for name in ("SetRemoveRunValueData", "SetCompleteProgramEntryData", "RepairOnRerun"):
            self.assertEqual(int(self.actions[name]["Type"]) & 0x3F, SET_PROPERTY)

    def test_the_entry_states_icon_and_size(self):
        icons = {row["Name"] for row in export(RELEASE, "Icon")}
        self.assertIn(self.properties.get("ARPPRODUCTICON"), icons)
        sizes = sum(int(row["FileSize"]) for row in export(RELEASE, "File"))
        self.assertEqual(int(self.properties["ARPSIZE"]), (sizes + 1023) // 1024)

    def test_the_removal_takes_what_the_program_wrote(self):
        # The report of /CHECK beside the program (a row wixl cannot write), so that the
        # folder can go; only on removal (InstallMode 2).
        rows = {row["FileKey"]: row for row in export(RELEASE, "RemoveFile")}
        self.assertEqual(rows["RemoveCheckReport"], {
            "FileKey": "RemoveCheckReport", "Component_": "Program",
            "FileName": "perchling-check.txt", "DirProperty": "INSTALLDIR", "InstallMode": "2"})
        self.assertEqual(rows["RemoveInstallFolder"]["DirProperty"], "INSTALLDIR")

    def test_the_newer_version_finds_this_one_and_this_one_refuses_the_newer(self):
        version = self.properties["ProductVersion"]
        upgrades = export(NEXT, "Upgrade")
        finding = [row for row in upgrades if row["ActionProperty"] == "WIX_UPGRADE_DETECTED"]
        self.assertEqual(len(finding), 1)
        row = finding[0]
        self.assertEqual(row["UpgradeCode"], UPGRADE_CODE)
        self.assertEqual(row["UpgradeCode"], self.properties["UpgradeCode"])
        self.assertEqual(row["VersionMin"], "")  # every older version
        self.assertGreater(tuple(map(int, row["VersionMax"].split("."))),
                           tuple(map(int, version.split("."))))
        self.assertFalse(int(row["Attributes"]) & 2, "only detects: the older one would stay")
        self.assertFalse(int(row["Attributes"]) & 0x200, "VersionMax included: the same version")
        # The older version refuses to go over the newer one.
        ours = [row for row in export(RELEASE, "Upgrade")
                if row["ActionProperty"] == "WIX_DOWNGRADE_DETECTED"]
        self.assertEqual(len(ours), 1)
        self.assertEqual(ours[0]["VersionMin"], version)
        self.assertTrue(int(ours[0]["Attributes"]) & 2, "a newer version is found, not removed")
        conditions = [row["Condition"] for row in export(RELEASE, "LaunchCondition")]
        self.assertIn("NOT WIX_DOWNGRADE_DETECTED", conditions)
        self.assertIn("WIX_UPGRADE_DETECTED", self.properties["SecureCustomProperties"].split(";"))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    MSIINFO, RELEASE, NEXT = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
