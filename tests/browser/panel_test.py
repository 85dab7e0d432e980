#!/usr/bin/python3
"""The studio server's panel in a real browser (headless Chromium through
ChromeDriver): the live angles of both monitors, a stored profile's chart,
its CSV and its deletion, and what a keyboard and a screen reader get; and
the real app's leveler, fed by a motion replay, showing on the panel.

Runs the built server on a free port inside a loopback-only network
namespace, which it enters by itself when started outside one. With
VORN_SCREEN_SHOTS set to a folder, it leaves pictures of the panel there, at
phone (390 × 844) and desktop (1280 × 800) sizes.
  panel_test.py SERVER_BINARY APP_BINARY
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse
import urllib.request

from sandbox import enter_loopback_only
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

SERVER, APP = (sys.argv.pop(1), sys.argv.pop(1)) if len(sys.argv) > 2 else (None, None)
# Another address on the sandbox's loopback interface: a panel opened there
# comes from "another machine".
OTHER_MACHINE = "10.77.0.2"


class StudioServer:
    """The server on a free loopback port, with a data folder of its own."""

    def __init__(self):
        # Every address of the sandbox: loopback, and OTHER_MACHINE.
        self.data = tempfile.TemporaryDirectory(prefix="vorn-panel-test-")
        self.process = subprocess.Popen(
            [SERVER, "--bind", "0.0.0.0", "--port", "0", "--no-bonjour", "--data-dir", self.data.name],
            stdout=subprocess.PIPE, text=True)
        lines = [self.process.stdout.readline() for _ in range(2)]
        match = re.search(r"Panel del estudio: http://127\.0\.0\.1:(\d+)/", "".join(lines))
        if not match:
            raise RuntimeError(f"the server did not start: {lines!r}")
        self.port = match.group(1)
        self.url = f"http://127.0.0.1:{self.port}/"

    def post(self, path, value, user_agent="VORN Studio (prueba)"):
        request = urllib.request.Request(self.url.rstrip("/") + path, data=json.dumps(value).encode(),
                                         headers={"Content-Type": "application/json", "User-Agent": user_agent})
        with urllib.request.urlopen(request, timeout=5) as answer:
            return json.load(answer)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()
        self.data.cleanup()


def browser():
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1280,900",
                     "--disable-dev-shm-usage", "--lang=es-ES"):
        options.add_argument(argument)
    return webdriver.Chrome(service=Service(executable_path="/usr/bin/chromedriver"),
                            options=options)


def sample(speaker, pitch, roll, locked):
    return {"pitch": pitch, "roll": roll, "yaw": 0, "isLocked": locked, "speaker": speaker}


def profile(identifier, name):
    bands = [{"freq": round(20 * 1000 ** (k / 63), 2), "db": round(3 * ((k % 7) - 3) / 3, 2)} for k in range(64)]
    fine = [{"freq": round(20 * 1000 ** (k / 199), 2), "db": round(((k % 11) - 5) / 2, 2)} for k in range(200)]
    reverberation = [{"freq": f, "seconds": s} for f, s in [(125, 0.52), (250, 0.44), (500, 0.38), (1000, 0.35)]]
    return {"id": identifier, "name": name, "kind": "roomResponse", "micProfile": "Lineal Plano",
            "measuredAt": "2026-12-18T10:30:00.000Z", "bands": bands, "fineCurve": fine,
            "reverberation": reverberation}


class PanelTest(unittest.TestCase):
    def setUp(self):
        self.server = StudioServer()
        self.addCleanup(self.server.stop)
        self.browser = browser()
        self.addCleanup(self.browser.quit)
        self.browser.get(self.server.url)
        self.wait = WebDriverWait(self.browser, 5)
        self.wait.until(lambda b: b.find_element(By.ID, "link").text == "Conectado con el servidor del estudio.")

    def shoot(self, name):
        folder = os.environ.get("VORN_SCREEN_SHOTS")
        if not folder:
            return
        for label, (width, height) in (("phone", (390, 844)), ("desktop", (1280, 800))):
            self.browser.set_window_size(width, height)
            time.sleep(0.3)
            # The whole page, however long: the height of its content.
            full = self.browser.execute_script("return document.documentElement.scrollHeight")
            self.browser.set_window_size(width, max(height, full))
            self.browser.save_screenshot(os.path.join(folder, f"panel-{name}-{label}.png"))
        self.browser.set_window_size(1280, 900)

    def text(self, selector):
        return self.browser.find_element(By.CSS_SELECTOR, selector).text

    def wait_for_text(self, selector, expected):
        try:
            self.wait.until(lambda b: self.text(selector) == expected)
        except Exception:
            self.assertEqual(self.text(selector), expected)

    def test_each_monitor_shows_its_live_angles_and_says_when_samples_stop(self):
        self.assertEqual(self.text("#motion-state"), "Aún no ha llegado ninguna muestra del nivelador.")
        self.server.post("/api/sync-sensor", sample("left", 1.25, -0.04, True))
        self.wait_for_text("#monitor-left .pitch", "1.3°")
        self.assertEqual(self.text("#monitor-left .roll"), "0.0°")  # never "−0.0°"
        self.assertEqual(self.text("#monitor-left .verdict"), "En el objetivo · bloqueado")
        self.assertEqual(self.text("#monitor-left .source"), "VORN Studio (prueba) · última muestra ahora")
        self.assertEqual(self.text("#motion-state"), "Recibiendo muestras del nivelador.")
        self.assertEqual(self.text("#monitor-right .pitch"), "—")

        # The right monitor, and each new sample of it.
        for pitch in (-3.5, -2.45, 0.0):
            self.server.post("/api/sync-sensor", sample("right", pitch, 12.0, False))
            self.wait_for_text("#monitor-right .pitch", {-3.5: "−3.5°", -2.45: "−2.5°", 0.0: "0.0°"}[pitch])
        self.assertEqual(self.text("#monitor-right .roll"), "12.0°")
        self.assertEqual(self.text("#monitor-right .verdict"), "Fuera del objetivo · sin bloquear")
        self.assertEqual(self.text("#monitor-left .pitch"), "1.3°")
        self.shoot("monitors")

        # No samples for more than 2 s: said once, on the page and to a screen reader.
        WebDriverWait(self.browser, 6).until(lambda b: self.text("#motion-state").startswith("Las muestras se han detenido"))
        self.assertIn("sin muestras nuevas", self.text("#monitor-right .source"))
        self.shoot("monitors-stopped")

    def test_a_profile_shows_its_chart_and_table_downloads_as_csv_and_is_deleted(self):
        self.wait_for_text("#profiles-state", "Aún no hay perfiles: envíe uno desde la pestaña Sala de la app.")
        self.server.post("/api/save-profile", profile("sala-1", "Antes del panel"))
        self.wait_for_text("#profiles-state", "1 perfil guardado.")
        item = self.browser.find_element(By.ID, "profile-sala-1")
        self.assertEqual(item.find_element(By.TAG_NAME, "h3").text, "Antes del panel")
        self.assertIn("micrófono: Lineal Plano", item.find_element(By.CLASS_NAME, "meta").text)

        chart = self.wait.until(lambda b: item.find_element(By.CSS_SELECTOR, "svg[role=img]"))
        self.assertEqual(chart.get_attribute("aria-label"),
                         "Respuesta de Antes del panel: nivel en dB de 20 Hz a 20 kHz")
        for kind in ("bands", "fine"):
            path = chart.find_element(By.CSS_SELECTOR, f"path.{kind}").get_attribute("d")
            self.assertGreater(path.count("L"), 60, kind)
        labels = [label.text for label in chart.find_elements(By.CSS_SELECTOR, "text")]
        self.assertIn("20 Hz", labels)
        self.assertIn("20 kHz", labels)
        self.assertTrue(any(label.endswith(" dB") for label in labels))
        self.assertEqual([entry.text for entry in item.find_elements(By.CSS_SELECTOR, ".legend li")],
                         ["64 bandas", "curva fina"])
        rows = [row.text for row in item.find_elements(By.CSS_SELECTOR, "tbody tr")]
        self.assertEqual(rows, ["125 Hz 0.52 s", "250 Hz 0.44 s", "500 Hz 0.38 s", "1 kHz 0.35 s"])

        csv = item.find_element(By.LINK_TEXT, "Descargar CSV")
        with urllib.request.urlopen(csv.get_attribute("href"), timeout=5) as answer:
            lines = answer.read().decode().splitlines()
        self.assertEqual(lines[0], "Frecuencia (Hz),Nivel (dB)")
        self.assertEqual(len(lines), 1 + 64 + 1 + 1 + 200 + 1 + 1 + 4)

        # A second profile goes on top; deleting asks first.
        self.server.post("/api/save-profile", profile("sala-2", "Después del panel"))
        self.wait_for_text("#profiles-state", "2 perfiles guardados.")
        titles = [h.text for h in self.browser.find_elements(By.CSS_SELECTOR, ".profile h3")]
        self.assertEqual(titles, ["Después del panel", "Antes del panel"])
        self.shoot("profiles")
        self.browser.find_element(By.CSS_SELECTOR, "#profile-sala-1 button").click()
        self.browser.switch_to.alert.dismiss()
        time.sleep(0.3)
        self.assertEqual(self.text("#profiles-state"), "2 perfiles guardados.")
        self.browser.find_element(By.CSS_SELECTOR, "#profile-sala-1 button").click()
        self.browser.switch_to.alert.accept()
        self.wait_for_text("#profiles-state", "1 perfil guardado.")
        self.assertEqual([h.text for h in self.browser.find_elements(By.CSS_SELECTOR, ".profile h3")],
                         ["Después del panel"])

    def test_a_profile_of_one_monitor_shows_its_timing_levels_and_correction_and_offers_its_eq(self):
        measured = profile("sala-izq", "Izquierdo · 18/12/2026 10:30:00")
        measured["monitor"] = "left"
        measured["monitors"] = {"left": {"arrivalMs": 6.73, "levelDb": 78.6, "levelUnit": "dB SPL (C)"},
                                "right": {"arrivalMs": 6.85, "levelDb": 80.1, "levelUnit": "dB SPL (C)"},
                                "differenceMs": 0.12}
        measured["correction"] = {"rangeHz": [20, 300], "tiltDbPerOctave": 0, "preampDb": -1.2,
                                  "deviationDb": {"before": 6.8, "after": 1.6},
                                  "filters": [{"type": "peaking", "frequency": 63, "gainDb": -7.5, "q": 4.2},
                                              {"type": "peaking", "frequency": 140, "gainDb": 2.5, "q": 1.5}]}
        self.server.post("/api/save-profile", measured)
        self.wait_for_text("#profiles-state", "1 perfil guardado.")
        item = self.browser.find_element(By.ID, "profile-sala-izq")
        self.assertIn("monitor: izquierdo", item.find_element(By.CLASS_NAME, "meta").text)
        monitors = self.wait.until(lambda b: item.find_element(By.CSS_SELECTOR, "ul.timing"))
        self.assertEqual([entry.text for entry in monitors.find_elements(By.TAG_NAME, "li")],
                         ["Izquierdo: llegada 6.73 ms, nivel 78.6 dB SPL (C)",
                          "Derecho: llegada 6.85 ms, nivel 80.1 dB SPL (C)",
                          "Diferencia de llegada 0.12 ms: retrasar el izquierdo"])
        correction = item.find_element(By.CSS_SELECTOR, ".correction")
        self.assertEqual([row.text for row in correction.find_elements(By.CSS_SELECTOR, "tbody tr")],
                         ["1 63 Hz -7.5 dB 4.2", "2 140 Hz 2.5 dB 1.5"])
        self.assertIn("Desviación 20–300 Hz: 6.8 → 1.6 dB RMS", correction.text)
        download = correction.find_element(By.LINK_TEXT, "Descargar EQ")
        self.assertEqual(download.get_attribute("download"), "Izquierdo · 18/12/2026 10:30:00 EQ.txt")
        href = download.get_attribute("href")
        self.assertTrue(href.startswith("data:text/plain;charset=utf-8,"), href)
        text = urllib.parse.unquote(href.split(",", 1)[1])
        self.assertEqual(text.splitlines(), ["Preamp: -1.2 dB", "Filter 1: ON PK Fc 63 Hz Gain -7.5 dB Q 4.20",
                                             "Filter 2: ON PK Fc 140 Hz Gain 2.5 dB Q 1.50"])
        self.shoot("correction")

    def test_a_keyboard_and_a_screen_reader_find_their_way(self):
        self.server.post("/api/save-profile", profile("sala-1", "Antes del panel"))
        self.wait_for_text("#profiles-state", "1 perfil guardado.")
        self.assertEqual(self.browser.find_element(By.TAG_NAME, "html").get_attribute("lang"), "es")
        headings = [(h.tag_name, h.text) for h in self.browser.find_elements(By.CSS_SELECTOR, "h1, h2, h3")]
        self.assertEqual(headings, [("h1", "Panel del estudio"), ("h2", "Monitores"), ("h3", "Monitor izquierdo"),
                                    ("h3", "Monitor derecho"), ("h2", "Perfiles de la sala"),
                                    ("h3", "Antes del panel")])
        for status in ("link", "motion-state", "profiles-state"):
            element = self.browser.find_element(By.ID, status)
            self.assertEqual((element.get_attribute("role"), element.get_attribute("aria-live")), ("status", "polite"))

        # Tab reaches the CSV link, then the delete button, named for their profile.
        body = self.browser.find_element(By.TAG_NAME, "body")
        body.send_keys(Keys.TAB)
        focused = self.browser.switch_to.active_element
        self.assertEqual(focused.get_attribute("aria-label"), "Descargar CSV de Antes del panel")
        focused.send_keys(Keys.TAB)
        focused = self.browser.switch_to.active_element
        self.assertEqual(focused.get_attribute("aria-label"), "Borrar Antes del panel")
        focused.send_keys(Keys.ENTER)
        self.browser.switch_to.alert.accept()
        self.wait_for_text("#profiles-state", "Aún no hay perfiles: envíe uno desde la pestaña Sala de la app.")

    def test_the_apps_leveler_shows_on_the_panel_until_its_replay_ends(self):
        # Four seconds of a device held at pitch 0.05 rad and roll -0.1 rad.
        home = tempfile.TemporaryDirectory(prefix="vorn-panel-app-")
        self.addCleanup(home.cleanup)
        replay = os.path.join(home.name, "still.motion")
        with open(replay, "w") as file:
            file.write("0.05 -0.1 0.5235987755982988\n" * 240)
        environment = dict(os.environ, HOME=home.name, XDG_RUNTIME_DIR=home.name, VORN_MOTION_REPLAY=replay,
                           QT_QPA_PLATFORM="offscreen", QT_QUICK_BACKEND="software")
        app = subprocess.Popen([APP, "-vornHost", f"127.0.0.1:{self.server.port}"], env=environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(app.wait, 10)
        self.addCleanup(app.kill)

        WebDriverWait(self.browser, 20).until(lambda b: self.text("#monitor-left .pitch") == "2.9°")
        self.assertEqual(self.text("#monitor-left .roll"), "−5.7°")
        self.assertEqual(self.text("#motion-state"), "Recibiendo muestras del nivelador.")
        WebDriverWait(self.browser, 15).until(lambda b: self.text("#motion-state").startswith("Las muestras se han detenido"))

    def test_a_panel_on_another_machine_shows_everything_but_deletes_nothing(self):
        subprocess.run(["ip", "addr", "replace", f"{OTHER_MACHINE}/32", "dev", "lo"], check=True)
        self.server.post("/api/save-profile", profile("sala-1", "Antes del panel"))
        self.browser.get(f"http://{OTHER_MACHINE}:{self.server.port}/")
        self.wait_for_text("#profiles-state", "1 perfil guardado. Se borran desde el ordenador del estudio.")
        item = self.browser.find_element(By.ID, "profile-sala-1")
        self.assertEqual(item.find_elements(By.TAG_NAME, "button"), [])
        self.assertEqual(item.find_element(By.CSS_SELECTOR, ".actions a").text, "Descargar CSV")
        self.server.post("/api/sync-sensor", sample("right", -1.0, 2.0, False))
        self.wait_for_text("#monitor-right .pitch", "−1.0°")


if __name__ == "__main__":
    if not APP:
        sys.exit(__doc__)
    enter_loopback_only()
    unittest.main(verbosity=2)
