#!/usr/bin/python3
"""How long the page takes from its opening on the local server to its first result, measured by
the browser itself: the Performance API's navigation timing, and the moment the page marks its
first result (both from the start of the navigation). Each load is fresh, with the cache off.
Also the site's size, the base64 module included.

Usage: page_first_result.py SITE_DIR [LOADS]   (default 21)"""
import functools
import http.server
import pathlib
import statistics
import sys
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


site = pathlib.Path(sys.argv[1]).resolve()
loads = int(sys.argv[2]) if len(sys.argv) > 2 else 21
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(QuietHandler, directory=str(site)))
threading.Thread(target=server.serve_forever, daemon=True).start()
options = webdriver.ChromeOptions()
for argument in ('--headless=new', '--no-sandbox', '--disable-gpu'):
    options.add_argument(argument)
driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
driver.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': True})
address = f'http://127.0.0.1:{server.server_address[1]}/index.html?mck=48000000&baud=500&dist=20'
rows = []
for _ in range(loads):
    driver.get('about:blank')
    driver.get(address)
    WebDriverWait(driver, 10).until(lambda d: d.execute_script('return document.documentElement.dataset.firstResultMs'))
    rows.append(driver.execute_script('''
        const navigation = performance.getEntriesByType('navigation')[0];
        const first = performance.getEntriesByName('at91-first-result')[0];
        return [navigation.responseEnd, navigation.domContentLoadedEventEnd, first.startTime];'''))
driver.quit()
server.shutdown()
size = sum(file.stat().st_size for file in site.iterdir() if file.is_file())
print(f'site: {size} bytes ({size / 1024:.1f} KiB) in {len(list(site.iterdir()))} files')
for name, column in (('response end', 0), ('DOM content loaded', 1), ('first result', 2)):
    values = sorted(row[column] for row in rows)
    print(f'{name:>18}: median {statistics.median(values):6.1f} ms, best {values[0]:6.1f}, worst {values[-1]:6.1f}'
          f' over {loads} loads')
