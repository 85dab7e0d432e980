#!/usr/bin/python3
"""From a motion sample's POST to the panel showing it, in a real browser
(headless Chromium): the page itself posts each sample and times, with its
own clock, until a MutationObserver sees the new angle on the left monitor's
card. 200 samples at 20 a second; prints p50, p95 and the slowest (target:
p95 ≤ 100 ms).

It runs in a loopback-only namespace, entering one by itself:
  /usr/bin/python3 bench/panel_latency.py build/server/vorn-studio-server
"""

import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
from sandbox import enter_loopback_only  # noqa: E402

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

MEASURE = """
const [count, done] = [arguments[0], arguments[arguments.length - 1]];
const pitch = document.querySelector('#monitor-left .pitch');
const latencies = [];
const shown = (text) => new Promise((resolve) => {
  const observer = new MutationObserver(() => {
    if (pitch.textContent === text) { observer.disconnect(); resolve(); }
  });
  observer.observe(pitch, { childList: true, characterData: true, subtree: true });
});
(async () => {
  for (let i = 0; i < count; i++) {
    const value = (i % 90) + 0.5 + (i % 2) * 0.1;  // a new text each time
    const text = `${value.toFixed(1)}\\u00b0`;
    const start = performance.now();
    const seen = shown(text);
    await fetch('/api/sync-sensor', { method: 'POST', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ pitch: value, roll: 0, yaw: 0, isLocked: false, speaker: 'left' }) });
    await seen;
    latencies.push(performance.now() - start);
    await new Promise((resolve) => setTimeout(resolve, Math.max(0, 50 - (performance.now() - start))));
  }
  done(latencies);
})();
"""


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    enter_loopback_only()
    data = tempfile.TemporaryDirectory()
    server = subprocess.Popen([sys.argv[1], "--bind", "127.0.0.1", "--port", "0", "--no-bonjour",
                               "--data-dir", data.name], stdout=subprocess.PIPE, text=True)
    url = re.search(r"(http://127\.0\.0\.1:\d+/)", server.stdout.readline()).group(1)
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"):
        options.add_argument(argument)
    browser = webdriver.Chrome(service=Service(executable_path="/usr/bin/chromedriver"), options=options)
    try:
        browser.get(url)
        WebDriverWait(browser, 5).until(
            lambda b: b.find_element("id", "link").text == "Conectado con el servidor del estudio.")
        browser.set_script_timeout(60)
        latencies = sorted(browser.execute_async_script(MEASURE, 200))
    finally:
        browser.quit()
        server.terminate()
        server.wait()
        server.stdout.close()
    at = lambda fraction: latencies[int(fraction * (len(latencies) - 1))]
    print(f"POST to panel, {len(latencies)} samples at 20/s: p50 {at(0.5):.1f} ms, p95 {at(0.95):.1f} ms, "
          f"slowest {latencies[-1]:.1f} ms")


if __name__ == "__main__":
    main()
