"""Chromium and WebKit over WebDriver, through Debian's python3-selenium."""

import os

from selenium import webdriver
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.remote.webdriver import WebDriver as RemoteWebDriver

from preload_proxy import CONSOLE_HOOK, PreloadProxy

SCRIPT_TIMEOUT_S = 180


def _environment(display):
    # Headless Chromium needs no display, and one that has gone away hangs its start: the browser
    # sees only the display it is given.
    environment = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
    if display:
        environment["DISPLAY"] = display
    return environment


class _SeleniumDriver:
    def __init__(self, driver, service):
        self.selenium = driver
        self.service = service
        # A page drawing on a busy machine's software GL may hold its thread for long.
        driver.set_script_timeout(SCRIPT_TIMEOUT_S)
        driver.set_page_load_timeout(SCRIPT_TIMEOUT_S)

    def get(self, url):
        self.selenium.get(url)

    def execute(self, script, args):
        return self.selenium.execute_script(script, *args)

    def click(self, css):
        self.selenium.find_element(By.CSS_SELECTOR, css).click()

    def press_key(self, key):
        ActionChains(self.selenium).send_keys(key).perform()

    def open_other_tab(self):
        self.page_handle = self.selenium.current_window_handle
        self.selenium.switch_to.new_window("tab")

    def close_other_tab(self):
        self.selenium.close()
        self.selenium.switch_to.window(self.page_handle)

    def screenshot_png(self):
        return self.selenium.get_screenshot_as_png()

    def close(self):
        try:
            self.selenium.quit()
        finally:
            self.service.stop()


class ChromiumDriver(_SeleniumDriver):
    """Headless Chromium through chromedriver: scripts before pages and the console over its
    DevTools commands and logs."""

    def __init__(self, args, display, phone):
        from selenium.webdriver.chrome.service import Service
        options = webdriver.ChromeOptions()
        options.binary_location = os.environ.get("CHROMIUM", "/usr/bin/chromium")
        for arg in args:
            options.add_argument(arg)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        if phone:
            options.add_experimental_option("mobileEmulation", {"deviceMetrics": {
                "width": phone["width"], "height": phone["height"],
                "pixelRatio": phone["pixel_ratio"], "touch": phone.get("touch", True)}})
        service = Service(os.environ.get("CHROMEDRIVER", "chromedriver"), env=_environment(display))
        super().__init__(webdriver.Chrome(service=service, options=options), service)

    def run_before_pages(self, source):
        self.selenium.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def set_phone(self, phone):
        upright = phone["height"] > phone["width"]
        self.selenium.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": phone["width"], "height": phone["height"], "deviceScaleFactor": phone["pixel_ratio"],
            "mobile": True, "screenOrientation": {"type": "portraitPrimary" if upright else "landscapePrimary",
                                                  "angle": 0 if upright else 90}})

    def console_errors(self):
        # WebGL reports a call on an object of another context as a warning, and draws nothing.
        return [entry["message"] for entry in self.selenium.get_log("browser")
                if entry["level"] == "SEVERE" or (entry["level"] == "WARNING" and "WebGL" in entry["message"])]


class WebKitDriver(_SeleniumDriver):
    """WebKitGTK's MiniBrowser through WebKitWebDriver. That driver has neither scripts before
    pages nor console logs, and the MiniBrowser it drives ignores the settings that would print
    the console: pages are loaded through a proxy that puts those scripts, and a hook that keeps
    the console's errors, at the top of every HTML page."""

    def __init__(self, minibrowser, window_size, display, scripts=True):
        from selenium.webdriver.webkitgtk.options import Options
        from selenium.webdriver.webkitgtk.service import Service
        options = Options()
        options.binary_location = minibrowser
        options.add_argument("--automation")
        if not scripts:
            options.add_argument("--enable-javascript=false")
        service = Service("WebKitWebDriver", env=_environment(display))
        service.start()
        try:
            driver = RemoteWebDriver(command_executor=service.service_url, options=options)
        except Exception:
            service.stop()
            raise
        super().__init__(driver, service)
        self.selenium.set_window_rect(0, 0, *window_size)
        self.proxy = PreloadProxy()
        self.proxy.add(CONSOLE_HOOK)

    def get(self, url):
        self.selenium.get(self.proxy.route(url))

    def run_before_pages(self, source):
        self.proxy.add(source)

    def console_errors(self):
        return self.execute("const e = window.velqornConsoleErrors || []; window.velqornConsoleErrors = []; return e;", [])

    def close(self):
        try:
            super().close()
        finally:
            self.proxy.close()
