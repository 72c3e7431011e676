#!/usr/bin/python3
"""The page in a real browser, served from 127.0.0.1 and opened from a file: typed into as a user
would, it shows what at91canbr prints for the same inputs, line for line.

Usage: web_page_test.py SITE_DIR AT91CANBR
"""
import functools
import http.server
import pathlib
import subprocess
import sys
import threading
import unittest
import urllib.parse

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

SITE = pathlib.Path(sys.argv[1]).resolve()
TOOL = sys.argv[2]
START = {'dist': '20', 'baud': '500', 'mck': '47923200'}  # the window's start values


def tool(*args):
    """The tool's standard output, and its remarks without the tool's name, one line each."""
    done = subprocess.run([TOOL, *args], capture_output=True, text=True, check=False)
    remarks = [line.removeprefix('at91canbr: ') for line in done.stderr.splitlines()]
    return done.stdout.splitlines(), remarks


def inputs(dist, baud, mck):
    return ['--dist', dist, '--baud', baud, '--mck', mck]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Page:
    """One browser tab on the page, with what a user sees and does there."""

    def __init__(self, driver):
        self.driver = driver

    def open(self, base, query=''):
        self.driver.get(base + ('?' + query if query else ''))
        self.wait_for(lambda: self.driver.execute_script('return document.documentElement.dataset.firstResultMs'))

    def wait_for(self, condition):
        try:
            return WebDriverWait(self.driver, 10).until(lambda _: condition())
        except TimeoutException as timeout:
            raise AssertionError(f'the page did not get there: {self.driver.get_log("browser")}') from timeout

    def element(self, id_):
        return self.driver.find_element(By.ID, id_)

    def text(self, id_):
        return self.driver.execute_script('return document.getElementById(arguments[0]).textContent', id_)

    def lines(self, id_):
        return self.text(id_).splitlines()

    def type_into(self, id_, text):
        field = self.element(id_)
        field.send_keys(Keys.CONTROL, 'a')
        field.send_keys(Keys.DELETE)
        field.send_keys(text)

    def type_inputs(self, dist, baud, mck):
        for id_, text in (('dist', dist), ('baud', baud), ('mck', mck)):
            self.type_into(id_, text)

    def press_return(self, id_='mck'):
        self.element(id_).send_keys(Keys.RETURN)  # the page answers within the key's handling

    def findings(self):
        return [item.text for item in self.element('findings').find_elements(By.TAG_NAME, 'li')]

    def query(self):
        return dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(self.driver.current_url).query))


class PageTest:
    """The cases, run once on the served page and once on the page opened from its file."""

    base = ''

    @classmethod
    def setUpClass(cls):
        options = webdriver.ChromeOptions()
        for argument in ('--headless=new', '--no-sandbox', '--disable-gpu', '--window-size=1280,1000',
                         '--lang=en-US'):
            options.add_argument(argument)
        cls.driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
        cls.page = Page(cls.driver)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def setUp(self):
        self.page.open(self.base)

    def test_typed_inputs_show_what_the_tool_prints(self):
        cases = [  # (dist, baud, mck) as typed, and what the tool is given for them
            ('20', '500', '48000000', ('20', '500', '48000000')),
            ('100', '125', '4294967295', ('100', '125', '4294967295')),  # a clock near 2^32
            ('5', '1000', '4294967295', ('5', '1000', '4294967295')),  # no good result
            ('20', '500.5', '48000000', ('20', '200', '48000000')),  # not a whole number: the default
        ]
        for dist, baud, mck, given in cases:
            with self.subTest(dist=dist, baud=baud, mck=mck):
                self.page.type_inputs(dist, baud, mck)
                self.page.press_return()
                out, remarks = tool(*inputs(*given))
                self.assertEqual(self.page.lines('log'), out)
                if out[-1].startswith('CAN_BR'):
                    self.assertEqual(self.page.findings(), remarks)
                self.assertEqual(self.page.lines('table'), tool('table', *inputs(*given))[0])
                self.assertEqual(self.page.query(), {'dist': dist, 'baud': baud, 'mck': mck})

    def test_the_start_values_and_the_defaulted_field(self):
        self.assertEqual(self.page.lines('log'), tool(*inputs(*START.values()))[0])
        self.assertEqual(self.page.text('heading'), '8 quanta, the automatic choice')
        self.page.type_into('baud', '500.5')
        self.page.press_return()
        self.page.wait_for(lambda: self.page.text('notices'))
        self.assertEqual(self.page.text('notices'), 'Baud, kbit/s: "500.5" is not a whole number; computed with 200.')

    def test_a_bit_rate_of_zero_shows_the_error_box_text(self):
        self.page.type_into('baud', '0')
        self.page.press_return()
        self.page.wait_for(lambda: self.page.element('refusal').is_displayed())
        self.assertEqual(self.page.text('refusal'), 'Floating point division by zero.')
        self.assertEqual(self.page.text('log'), '')
        # The details drop the last result: the failure heads them, with nothing to copy.
        self.assertEqual(self.page.text('heading'), 'Floating point division by zero.')
        self.assertEqual(self.page.text('findings'), '')
        self.assertFalse(self.page.element('picture').is_displayed())
        self.assertFalse(self.page.element('copy-word').is_enabled())

    def test_a_clock_beyond_32_bits_is_refused_and_its_field_taken_back(self):
        self.page.type_into('mck', '4294967296')
        self.page.press_return()
        self.page.wait_for(lambda: self.page.element('refusal').is_displayed())
        self.assertEqual(self.page.text('refusal'), 'Main clock, Hz: 4294967296 is outside 0..4294967295.')
        self.assertEqual(self.driver.switch_to.active_element.get_attribute('id'), 'mck')

    def test_the_slider_takes_arrow_keys_as_the_window_does(self):
        slider = self.page.element('quants')
        slider.send_keys(Keys.ARROW_RIGHT)
        slider.send_keys(Keys.ARROW_RIGHT)
        self.page.wait_for(lambda: self.page.query().get('quants') == '10')
        self.assertEqual(self.page.lines('log'), tool('manual', '--quants', '10', *inputs(*START.values()))[0])
        self.assertEqual(self.page.text('heading'), '10 quanta, from the slider')
        self.assertEqual(self.page.text('quants-shown'), '10 quanta per bit')

    def test_the_address_opens_the_page_on_its_result(self):
        word = '0x00053156'
        self.page.open(self.base, f'mck=8000000&baud=50&dist=1000&quants=16&word={word}')
        given = inputs('1000', '50', '8000000')
        self.assertEqual(self.page.element('mck').get_attribute('value'), '8000000')
        self.assertEqual(self.page.element('quants').get_attribute('value'), '16')
        self.assertEqual(self.page.lines('log'), tool('manual', '--quants', '16', *given)[0])
        self.assertEqual(self.page.lines('decoded'), tool('decode', word, *given)[0])
        self.assertEqual(self.page.query(), {'dist': '1000', 'baud': '50', 'mck': '8000000', 'quants': '16',
                                             'word': word})
        # Auto Calculate leaves the slider's count out of the address.
        self.page.element('calculate').click()
        self.page.wait_for(lambda: 'quants' not in self.page.query())
        self.assertEqual(self.page.lines('log'), tool(*given)[0])

    def test_recommend_shows_the_expert_choice_and_its_alternatives(self):
        self.page.open(self.base, 'mck=48000000&baud=500&dist=20')
        self.page.element('recommend').click()
        self.page.wait_for(lambda: self.page.text('alternatives'))
        given = inputs('20', '500', '48000000')
        alternatives = tool('recommend', '--count', '3', *given)[0]
        self.assertEqual(self.page.lines('alternatives'), alternatives)
        best = alternatives[1].removeprefix('CAN_BR: ')  # under "Rank 1:"
        self.assertEqual(self.page.text('heading'), f'16 quanta, recommended: {best}')
        # Under them, the tool's trade of the same three against the bus length.
        curves = self.page.element('curves').find_elements(By.TAG_NAME, 'svg')
        self.assertEqual(len(curves), 2)  # for a wide place and for a phone's
        lines = [line.get_attribute('textContent') for line in curves[0].find_elements(By.CSS_SELECTOR, 'polyline title')]
        expected = tool('recommend', '--count', '3', *given, '--format', 'svg', '--curves')[0]
        self.assertEqual(lines, [line.split('<title>')[1].split('</title>')[0]
                                 for line in expected if line.startswith('<polyline')])
        # The slider keeps them; other fields take them away, as they are no longer theirs.
        self.page.element('quants').send_keys(Keys.ARROW_RIGHT)
        self.assertTrue(self.page.text('alternatives'))
        self.assertTrue(self.page.element('curves').is_displayed())
        self.page.type_into('dist', '40')
        self.page.press_return('dist')
        self.page.wait_for(lambda: not self.page.text('alternatives'))
        self.assertFalse(self.page.element('curves').find_elements(By.TAG_NAME, 'svg'))

    def test_the_picture_is_the_tools_svg_with_four_segments(self):
        svg = self.page.element('picture').find_element(By.TAG_NAME, 'svg')
        labels = [text.text for text in svg.find_elements(By.TAG_NAME, 'text')]
        for segment in ('SYNC', 'PROP', 'PHASE1', 'PHASE2'):
            self.assertIn(segment, labels)
        drawn = self.driver.execute_script('return new XMLSerializer().serializeToString(arguments[0])', svg)
        expected = tool('manual', '--quants', '8', *inputs(*START.values()), '--format', 'svg')[0]
        self.assertIn(expected[2], drawn)  # its title, as the tool writes it
        # Each finding once: in the list above the picture, not again in a caption under it.
        self.assertTrue(self.page.findings())
        self.assertFalse([label for label in labels if label.startswith(('error:', 'warning:', 'note:'))])

    def test_the_icon_is_the_projects_and_needs_no_request(self):
        href = self.driver.execute_script('return document.querySelector(\'link[rel="icon"]\').href')
        self.assertTrue(href.startswith('data:image/svg+xml,'), href[:40])
        width = self.driver.execute_async_script(
            'const done = arguments[arguments.length - 1]; const image = new Image();'
            'image.onload = () => done(image.naturalWidth); image.onerror = () => done(0); image.src = arguments[0];',
            href)
        self.assertEqual(width, 128)

    def test_copy_puts_the_word_and_the_define_on_the_clipboard(self):
        self.page.element('copy-word').click()
        self.page.wait_for(lambda: self.page.text('copied'))
        self.assertEqual(self.page.text('copied'), 'Copied 0x000B2112.')
        # Pasted where a user would paste it: into the decode field.
        self.page.element('decode-part').find_element(By.TAG_NAME, 'summary').click()
        self.page.element('word').click()
        self.page.element('word').send_keys(Keys.CONTROL, 'v')
        self.assertEqual(self.page.element('word').get_attribute('value'), '0x000B2112')
        self.page.element('copy-define').click()
        self.page.wait_for(lambda: self.page.text('copied') == 'Copied the #define.')
        self.page.type_into('word', '')
        self.page.element('word').send_keys(Keys.CONTROL, 'v')
        define = tool(*inputs(*START.values()), '--format', 'c')[0]
        self.assertIn(define[-1].split(' /*')[0], self.page.element('word').get_attribute('value'))


    def test_a_phones_width_and_200_percent_zoom_need_no_sideways_scrolling(self):
        for width, scale in ((390, 3), (640, 2)):  # a phone; a 1280-pixel window at 200 %
            with self.subTest(width=width, scale=scale):
                self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
                    'width': width, 'height': 800, 'deviceScaleFactor': scale, 'mobile': width < 600})
                try:
                    self.page.open(self.base, 'mck=48000000&baud=500&dist=20')
                    for part in ('alternatives-part', 'table-part', 'decode-part'):
                        self.page.element(part).find_element(By.TAG_NAME, 'summary').click()
                    self.page.element('recommend').click()
                    self.assertEqual(self.driver.execute_script(
                        'return document.documentElement.scrollWidth - document.documentElement.clientWidth'), 0)
                    # The picture scales to the width: all of it is seen, PHASE2 and the sample point too.
                    self.assertLessEqual(self.driver.execute_script(
                        'const figure = document.getElementById("picture");'
                        'const shown = [...figure.querySelectorAll("svg")].find(svg => svg.getBoundingClientRect().width > 0);'
                        'return Math.ceil(shown.getBoundingClientRect().right)'
                        ' - Math.floor(figure.getBoundingClientRect().right) + figure.scrollWidth - figure.clientWidth'), 0)
                    if width == 390:
                        self.check_readable_on_a_phone()
                finally:
                    self.driver.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})

    def check_readable_on_a_phone(self):
        # Every text of the bit and of the trade shown is drawn at least 11 CSS px high.
        for figure in ('picture', 'curves'):
            smallest = self.driver.execute_script(
                'const shown = [...document.querySelectorAll(`#${arguments[0]} svg`)].find(svg => svg.getBoundingClientRect().width > 0);'
                'return Math.min(...[...shown.querySelectorAll("text")].map(text =>'
                ' parseFloat(text.getAttribute("font-size")) * text.getScreenCTM().a));', figure)
            self.assertGreaterEqual(smallest, 11, figure)
        # The alternatives' sentences wrap with a hanging indent; only a drawn bit scrolls sideways,
        # in a box of its own, and the text still reads as the tool prints it.
        overflowing = self.driver.execute_script(
            'const pre = document.getElementById("alternatives");'
            'const wide = [pre, ...pre.querySelectorAll("*")].filter(e => e.scrollWidth > e.clientWidth + 1);'
            'return wide.map(e => e.closest(".drawing") ? "drawing" : e.className || e.id);')
        self.assertTrue(overflowing, 'a drawn bit is wider than a phone')
        self.assertEqual(set(overflowing), {'drawing'})
        self.assertTrue(self.driver.execute_script(
            'return [...document.querySelectorAll("#alternatives .drawing")].every(box =>'
            ' getComputedStyle(box).overflowX === "auto");'))
        wrapped = self.driver.execute_script(
            'const lines = [...document.querySelectorAll("#alternatives > .line")];'
            'const lineHeight = parseFloat(getComputedStyle(lines[0]).lineHeight);'
            'const tall = lines.filter(line => line.getBoundingClientRect().height > 1.5 * lineHeight);'
            'return tall.length > 0 && tall.every(line => parseFloat(getComputedStyle(line).textIndent) < 0'
            ' && parseFloat(getComputedStyle(line).paddingLeft) === -parseFloat(getComputedStyle(line).textIndent));')
        self.assertTrue(wrapped)
        recommended = tool('recommend', '--count', '3', *inputs('20', '500', '48000000'))[0]
        self.assertEqual(self.page.lines('alternatives'), recommended)


class ServedPage(PageTest, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        handler = functools.partial(QuietHandler, directory=str(SITE))
        cls.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.base = f'http://127.0.0.1:{cls.server.server_address[1]}/index.html'
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        cls.server.shutdown()


class PageFromAFile(PageTest, unittest.TestCase):
    base = (SITE / 'index.html').as_uri()


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
