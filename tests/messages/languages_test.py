#!/usr/bin/env python3
"""Both programs in the user's language: each message under LC_ALL=C in English and under
ja_JP.UTF-8 in Japanese (a table of cases), the hint after a failure line on a terminal only,
and railconv's bytes piped or redirected the same in every locale.

Usage: languages_test.py RAILCONV RAILCONV_EXPORT SAMPLE
Exits 77 (skipped) when no ja_JP.UTF-8 locale is installed and none can be made here.
"""
import os
import pty
import signal
import shutil
import subprocess
import sys
import tempfile

RAILCONV, EXPORT, SAMPLE = (os.path.abspath(a) for a in sys.argv[1:4])
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def japanese_locale(scratch):
    """LOCPATH for a ja_JP.UTF-8 locale ("" when it is installed), or None."""
    installed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    if any(name.lower().replace("-", "") == "ja_jp.utf8" for name in installed):
        return ""
    made = os.path.join(scratch, "locales")
    os.makedirs(made)
    if shutil.which("localedef") is None:
        return None
    result = subprocess.run(["localedef", "-i", "ja_JP", "-f", "UTF-8",
                             os.path.join(made, "ja_JP.UTF-8")], capture_output=True)
    if not os.path.isdir(os.path.join(made, "ja_JP.UTF-8")):
        print(result.stderr.decode(errors="replace"), file=sys.stderr)
        return None
    return made


def environment(locale, locpath):
    env = {k: v for k, v in os.environ.items()
           if not (k.startswith("LC_") or k in ("LANG", "LANGUAGE", "LOCPATH"))}
    env["LC_ALL"] = locale
    if locale.startswith("ja") and locpath:
        env["LOCPATH"] = locpath
    return env


def run_piped(argv, folder, env, stdin=b"", stdout=None):
    result = subprocess.run(argv, cwd=folder, env=env, input=stdin,
                            stdout=stdout or subprocess.PIPE, stderr=subprocess.PIPE,
                            timeout=60)
    return result.returncode, result.stdout or b"", result.stderr


def run_on_terminal(argv, folder, env, stdin=b""):
    """Standard input a pipe, standard output and error a terminal; what the terminal showed."""
    read_stdin, write_stdin = os.pipe()
    os.write(write_stdin, stdin)
    os.close(write_stdin)
    pid, terminal = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.dup2(read_stdin, 0)
        os.execve(argv[0], argv, env)
    os.close(read_stdin)
    shown = b""
    while True:
        try:
            chunk = os.read(terminal, 4096)
        except OSError:
            break
        if not chunk:
            break
        shown += chunk
    _, status = os.waitpid(pid, 0)
    os.close(terminal)
    return os.waitstatus_to_exitcode(status), shown


def read_until(fd, marker, seen=b""):
    """What `fd` gives until `marker` shows (or it ends)."""
    while marker not in seen:
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
    return seen


def interrupted(folder, env, on_terminal):
    """railconv stopped by SIGTERM at its prompt: what standard error showed, standard output
    and error a terminal or pipes, standard input a pipe kept open."""
    read_stdin, write_stdin = os.pipe()
    if on_terminal:
        pid, terminal = pty.fork()
        if pid == 0:
            os.chdir(folder)
            os.dup2(read_stdin, 0)
            os.execve(RAILCONV, [RAILCONV], env)
        os.close(read_stdin)
        shown = read_until(terminal, b">> ")
        os.kill(pid, signal.SIGTERM)
        shown = read_until(terminal, b"\n", shown[shown.rfind(b">> ") + 3:])
        os.waitpid(pid, 0)
        os.close(terminal)
        os.close(write_stdin)
        return shown
    process = subprocess.Popen([RAILCONV], cwd=folder, env=env, stdin=read_stdin,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    os.close(read_stdin)
    read_until(process.stdout.fileno(), b">> ")
    process.send_signal(signal.SIGTERM)
    _, err = process.communicate(timeout=60)
    os.close(write_stdin)
    return err


def fresh_folder(scratch, name):
    folder = os.path.join(scratch, name)
    os.makedirs(folder)
    shutil.copy(SAMPLE, os.path.join(folder, "rail.txt"))
    return folder


def main():
    scratch = tempfile.mkdtemp()
    try:
        locpath = japanese_locale(scratch)
        if locpath is None:
            print("SKIP: no ja_JP.UTF-8 locale, and localedef cannot make one")
            return 77
        run_cases(scratch, locpath)
    finally:
        shutil.rmtree(scratch)
    if failures:
        print(f"{len(failures)} failed", file=sys.stderr)
        return 1
    print("all cases passed")
    return 0


# (name, program's arguments, what it reads, where the text is, the English, the Japanese);
# each in a fresh folder holding rail.txt (the sample) and, for "again", run once before.
PIPED_CASES = [
    ("export usage: no format", [EXPORT, "rail.txt", "out.xyz"], "", "stderr",
     "cannot tell the format from 'out.xyz'", "「out.xyz」から形式を判断できません"),
    ("export usage: --precision", [EXPORT, "--precision", "5", "rail.txt", "o.gpkg"], "",
     "stderr", "--precision sets the decimals of GeoJSON", "--precision は GeoJSON"),
    ("export summary", [EXPORT, "rail.txt", "o.geojson"], "", "stdout",
     "-> o.geojson (GeoJSON, EPSG:4326 from EPSG:4301 by",
     "-> o.geojson（GeoJSON、EPSG:4326、EPSG:4301 から"),
    ("export error: output exists", [EXPORT, "rail.txt", "again.geojson"], "again", "stderr",
     "again.geojson: exists; give --overwrite to replace it",
     "again.geojson: 既にあります。置き換えるには --overwrite を指定してください"),
    ("check report", [EXPORT, "--check", "rail.txt"], "", "stdout",
     "unnamed stations (station codes the ledger lacks): ", "無名駅（台帳にない駅コード）: "),
    ("check report heading", [EXPORT, "--check", "rail.txt"], "", "stdout",
     "check of ", " の検査\n"),
    ("railconv --help", [RAILCONV, "--help"], "", "stdout",
     "Usage: railconv [--file-names=locale|utf-8|shift-jis]",
     "使い方: railconv [--file-names=locale|utf-8|shift-jis] [--] [鉄道データファイル]"),
    ("railconv usage error", [RAILCONV, "--bogus"], "", "stderr",
     "railconv: unrecognized argument '--bogus'\nUsage: railconv",
     "railconv: 知らない引数「--bogus」です\n使い方: railconv"),
    ("export --help", [EXPORT, "--help"], "", "stdout",
     "  --overwrite        replace an existing OUTPUT",
     "  --overwrite        既にある 出力 を 置き換える"),
    ("export --help: a value's name", [EXPORT, "--help"], "", "stdout",
     "  --fail-on LEVEL    with --check", "  --fail-on 段階     --check と共に"),
    ("export --lang", [EXPORT, "--lang", "de", "rail.txt", "o.svg"], "", "stderr",
     "--lang takes ja or en, not 'de'", "--lang の値は ja か en です（「de」ではありません）"),
    ("export: a map's option for another format", [EXPORT, "--lang", "ja", "rail.txt", "o.gpkg"],
     "", "stderr", "--lang sets the language of a map (SVG and HTML); GPKG draws none",
     "--lang は地図（SVG と HTML）の言語を決めるものです。GPKG は地図を描きません"),
    ("export usage error", [EXPORT, "--crs", "up", "rail.txt", "o.gpkg"], "", "stderr",
     "--crs takes wgs84 or native, not 'up'", "--crs の値は wgs84 か native です（「up」ではありません）"),
    ("check finding", [EXPORT, "--check", "rail.txt"], "", "stdout",
     "is not in the station ledger", "は駅台帳にありません"),
    ("railconv: standard output refused", [RAILCONV, "--version"], "full", "stderr",
     "railconv: cannot write to standard output: ", "railconv: 標準出力に書き込めません: "),
    ("export: standard output refused", [EXPORT, "--version"], "full", "stderr",
     "railconv-export: cannot write to standard output: ",
     "railconv-export: 標準出力に書き込めません: "),
]

# What stays English in every language: the check's JSON (keys and texts), for scripts.
JSON_CASES = [
    ("check JSON", [EXPORT, "--check", "--json", "rail.txt"]),
]

# On a terminal: the hint after the failure line, and the export's progress bar.
TERMINAL_CASES = [
    ("hint 29", [RAILCONV], "missing.txt\n", "",
     'railconv: hint: no file is named "missing.txt" in the folder ',
     "railconv: ヒント: フォルダー "),
    ("hint 29 in a folder that is not there", [RAILCONV], "nosuch/rail.txt\n", "",
     'railconv: hint: there is no folder ', "（名前「nosuch/rail.txt」を "),
    ("hint 24 on GeoJSON", [RAILCONV], "map.geojson\n", "",
     "it looks like a GeoJSON file", "これは GeoJSON ファイルです"),
    ("hint 10 on a second run", [RAILCONV], "rail.txt\n", "again",
     "run it again in a new, empty folder", "新しい空のフォルダーで実行し直してください"),
    ("hint 24 after the export's failure line", [EXPORT, "map.geojson", "o.gpkg"], "", "",
     "railconv-export: hint: this does not look like a railway data file in Shift-JIS",
     "railconv-export: ヒント: Shift-JIS の鉄道データファイルではないようです"),
    ("hint 29 after the export's failure line", [EXPORT, "missing.txt", "o.gpkg"], "", "",
     'railconv-export: hint: no file is named "missing.txt"',
     "railconv-export: ヒント: フォルダー "),
    ("export progress", [EXPORT, "rail.txt", "p.gpkg"], "", "", "100 - done.", "100 - 完了。"),
]


def prepare(folder, before, locale, locpath):
    if before == "again":
        for argv, stdin in (([RAILCONV], b"rail.txt\n"),
                            ([EXPORT, "rail.txt", "again.geojson"], b"")):
            run_piped(argv, folder, environment(locale, locpath), stdin)
    with open(os.path.join(folder, "map.geojson"), "w") as out:
        out.write('{"type": "FeatureCollection", "features": []}\n')


def run_cases(scratch, locpath):
    number = 0
    for name, argv, before, stream, english, japanese in PIPED_CASES:
        for locale, expected in (("C", english), ("ja_JP.UTF-8", japanese)):
            number += 1
            folder = fresh_folder(scratch, str(number))
            prepare(folder, before, locale, locpath)
            env = environment(locale, locpath)
            if before == "full":
                with open("/dev/full", "wb") as full:
                    _, out, err = run_piped(argv, folder, env, stdout=full)
            else:
                _, out, err = run_piped(argv, folder, env)
            text = (out if stream == "stdout" else err).decode("utf-8", errors="replace")
            check(expected in text, f"{name} under {locale}: no {expected!r} in {text!r}")
    for name, argv, stdin, before, english, japanese in TERMINAL_CASES:
        for locale, expected in (("C", english), ("ja_JP.UTF-8", japanese)):
            number += 1
            folder = fresh_folder(scratch, str(number))
            prepare(folder, before, locale, locpath)
            env = environment(locale, locpath)
            _, shown = run_on_terminal(argv, folder, env, stdin.encode())
            text = shown.decode("utf-8", errors="replace")
            check(expected in text, f"{name} on a terminal under {locale}: no {expected!r} in "
                                    f"{text!r}")
            if not name.startswith("hint"):
                continue
            # Piped, standard error is the failure line alone, in every locale.
            _, _, err = run_piped(argv, folder, env, stdin.encode())
            program = os.path.basename(argv[0]).encode()
            check(err.count(b"\n") == 1 and err.startswith(program + b": severe ("),
                  f"{name} piped under {locale}: not the failure line alone: {err!r}")
    for name, argv in JSON_CASES:
        seen = []
        for locale in ("C", "ja_JP.UTF-8"):
            folder = fresh_folder(scratch, "json")
            seen.append(run_piped(argv, folder, environment(locale, locpath))[1])
            shutil.rmtree(folder)
        check(seen[0] == seen[1] and b"station ledger" in seen[0],
              f"{name}: not the same English bytes under C and ja_JP.UTF-8")
    same_bytes_in_every_locale(scratch, locpath)
    interruption_line(scratch, locpath)
    map_in_the_messages_language(scratch, locpath)
    styles_in_the_messages_language(scratch, locpath)


def styles_in_the_messages_language(scratch, locpath):
    """A GeoPackage's styles name the route classes as QGIS's legend shows them, in the
    messages' language; the values they match stay English."""
    import sqlite3
    for locale, label in (("C", 'label="JR (kinds 1, 2)"'), ("ja_JP.UTF-8", 'label="JR線（種別 1・2）"')):
        folder = fresh_folder(scratch, "styles-" + locale)
        run_piped([EXPORT, "-q", "rail.txt", "o.gpkg"], folder, environment(locale, locpath))
        with sqlite3.connect(os.path.join(folder, "o.gpkg")) as database:
            qml = database.execute("SELECT styleQML FROM layer_styles WHERE f_table_name = "
                                   "'routes'").fetchone()[0]
        check(label in qml and 'value="jr"' in qml,
              f"styles under {locale}: no {label!r} for the value jr")


def map_in_the_messages_language(scratch, locpath):
    """Without --lang a map speaks the messages' language; --lang chooses whatever the locale."""
    for locale, lang, legend in (("C", [], ">unnamed station<"),
                                 ("ja_JP.UTF-8", [], ">無名駅<"),
                                 ("C", ["--lang", "ja"], ">無名駅<"),
                                 ("ja_JP.UTF-8", ["--lang", "en"], ">unnamed station<")):
        folder = fresh_folder(scratch, "map-" + locale + "".join(lang))
        run_piped([EXPORT, "-q", *lang, "rail.txt", "map.svg"], folder,
                  environment(locale, locpath))
        with open(os.path.join(folder, "map.svg"), encoding="utf-8") as svg:
            check(legend in svg.read(), f"map under {locale} {lang}: no {legend!r} in its legend")


INTERRUPTED = b"railconv: interrupted (SIGTERM): the files in this folder are incomplete\r\n"


def interruption_line(scratch, locpath):
    """On a terminal the line of an interruption is in the user's language; piped, the English
    line in every locale."""
    for locale, expected in (("C", INTERRUPTED.decode()),
                             ("ja_JP.UTF-8", "railconv: 中断しました（SIGTERM）")):
        env = environment(locale, locpath)
        folder = fresh_folder(scratch, "interrupted-" + locale)
        shown = interrupted(folder, env, on_terminal=True).decode("utf-8", errors="replace")
        check(expected.strip() in shown, f"interruption on a terminal under {locale}: no "
                                         f"{expected!r} in {shown!r}")
        err = interrupted(folder, env, on_terminal=False)
        check(err == INTERRUPTED, f"interruption piped under {locale}: {err!r}")


def transcript(folder, argv, stdin, env):
    status, out, err = run_piped(argv, folder, env, stdin)
    files = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            files[name] = f.read()
    return status, out, err, files


def same_bytes_in_every_locale(scratch, locpath):
    """railconv's exit status, console, standard error and files, piped, under C, C.UTF-8 and
    ja_JP.UTF-8, each run in a folder of the same name: a whole run and two failures."""
    for stdin in (b"rail.txt\n", b"missing.txt\n", b"map.geojson\n"):
        seen = {}
        for locale in ("C", "C.UTF-8", "ja_JP.UTF-8"):
            folder = fresh_folder(scratch, "same")
            prepare(folder, "", locale, locpath)
            seen[locale] = transcript(folder, [RAILCONV, "--file-names=shift-jis"], stdin,
                                      environment(locale, locpath))
            shutil.rmtree(folder)
        for locale, other in seen.items():
            check(other == seen["C"], f"railconv piped, {stdin!r}: under {locale} not the bytes "
                                      f"of C: {other[:3]!r} against {seen['C'][:3]!r}")


if __name__ == "__main__":
    sys.exit(main())
