#!/usr/bin/env python3
"""The run command's `--open <class>` opens a screen that shows one thing (a date, a
restaurant, a conversation, a member, an activity, an article) filled with the sample
member's first one, as a member reaches it, not empty.

Each screen is opened by an app of its own (offscreen, its own data and runtime folders
and instance socket), which stays on the screen; a second start asks it for its state
dump (`--dump-state`), which must show the screen on top and, in its texts, what the
sample world holds for it. Three apps at a time.

Usage: app_open_item_screens_test.py PATH_TO_RWA_APP
"""
import concurrent.futures
import json
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

APP = os.path.abspath(sys.argv[1])
PATIENCE = float(os.environ.get("RWA_ROAD_PATIENCE", "1"))

# class -> texts the screen shows for the sample member's first one (each a part of
# some widget's text), and widget texts an empty screen shows instead (whole texts). Not
# here: the date's location, whose restaurant is in its page (the dump reads no page),
# and the follow-up after a date, which shows the same with any date.
CASES = {
    "DeterDetailViewController": (["和林晓雯的约会", "玫瑰花园西餐厅", "约会ID:RW51000"], ["没有该约会"]),
    "RestDetailController": (["玫瑰花园西餐厅", "021-6400-1001"], ["没有该餐厅信息"]),
    "LookFilesViewController": (["郭雅婷 · 30岁 · 银行职员", "生活规律"], ["0岁", "未填写"]),
    "DatingTableController": (["失效的约会", "重新生效"], []),
    "ImageBrowserController": (["1 / 2"], []),
    "ChattingViewController": (["你好，很高兴认识你"], []),
    "ASViewController": (["使用流程"], []),
    "ASTableController": (["成功故事", "他们在珂维相遇"], []),
    "ActivityDetailController": (["立即参加"], ["网络异常"]),
    "ActivityParViewController": (["红酒品鉴之夜", "50元", "确认支付"], []),
}


def texts(dump):
    return [w.get("text", "") for w in dump.get("widgets", []) if w.get("shown", True)]


def open_and_dump(name, work):
    folder = os.path.join(work, name)
    runtime = os.path.join(folder, "runtime")
    os.makedirs(runtime, mode=0o700)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", RWA_CREDENTIALS="memory", XDG_RUNTIME_DIR=runtime,
               RWA_DATA_DIR=os.path.join(folder, "data"), RWA_INSTANCE_SOCKET="rwa-open-" + name)
    env.pop("RWA_SHOTS_DIR", None)
    lines = []
    app = subprocess.Popen([APP, "--open", name], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           stdin=subprocess.DEVNULL, start_new_session=True)
    reader = threading.Thread(target=lambda: lines.extend(l.decode("utf-8", "replace").rstrip() for l in app.stdout),
                              daemon=True)
    reader.start()
    try:
        deadline = time.monotonic() + 120 * PATIENCE
        while not any("the screen is on the window" in l for l in lines):
            if app.poll() is not None or time.monotonic() > deadline:
                return None, "did not open (exit %s):\n%s" % (app.poll(), "\n".join(lines[-10:]))
            time.sleep(0.2)
        time.sleep(1)  # its last replies and paint
        path = os.path.join(folder, "state.json")
        subprocess.run([APP, "--dump-state", path], env=env, timeout=60 * PATIENCE, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 20 * PATIENCE
        while not os.path.exists(path) and time.monotonic() < deadline:
            time.sleep(0.2)
        if not os.path.exists(path):
            return None, "wrote no state dump"
        with open(path, encoding="utf-8") as f:
            return json.load(f), ""
    finally:
        try:
            os.killpg(app.pid, signal.SIGTERM)
            app.wait(30)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            os.killpg(app.pid, signal.SIGKILL)
            app.wait()
        reader.join(5)


def check(name, work):
    shows, empty = CASES[name]
    dump, why = open_and_dump(name, work)
    if dump is None:
        return ["%s %s" % (name, why)]
    problems = []
    if not dump.get("top", "").endswith(name):
        problems.append("%s: the screen on top is %s" % (name, dump.get("top")))
    on = texts(dump)
    for text in shows:
        if not any(text in t for t in on):
            problems.append("%s shows no \"%s\"" % (name, text))
    for text in empty:
        if text in on:
            problems.append("%s shows \"%s\", as an empty one does" % (name, text))
    if problems:
        problems.append("  its texts: %s" % [t for t in on if t][:60])
    return problems


def main():
    with tempfile.TemporaryDirectory() as work:
        with concurrent.futures.ThreadPoolExecutor(3) as pool:
            results = dict(zip(CASES, pool.map(lambda n: check(n, work), CASES)))
    failed = False
    for name, problems in results.items():
        if problems:
            failed = True
            print("FAIL: " + "\n".join(problems))
        else:
            print("%s: opened filled" % name)
    if not failed:
        print("all %d screens opened filled" % len(CASES))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
