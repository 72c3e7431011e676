// The page's behaviour: it reads the fields and the slider as the window does, asks the core
// (at91core.js, the calculator's C++ built to WebAssembly) and shows its answers. Every text shown
// comes from the core; this file only places them. The address holds the inputs of the result
// shown, so that a link opens the page on the same result.
'use strict';

(function () {
    const $ = id => document.getElementById(id);
    const Fields = ['dist', 'baud', 'mck']; // in the order the core takes them
    const AddressKeys = [...Fields, 'quants', 'word'];
    const inputs = $('inputs');
    const slider = $('quants');
    const sliderShown = $('quants-shown');
    const details = $('details');
    const copied = $('copied');

    // The reader's decimal separator, as the window takes its locale's.
    const decimalSeparator = (1.5).toLocaleString().includes(',') ? ',' : '.';

    let core = null;
    let quants = 0; // 0: the automatic choice is shown; else the slider's count
    let shown = null; // the details shown: their word and C
    let alternativesFor = null; // the fields the alternatives shown were recommended for

    // The labels name the fields in the core's sentences, as the window's labels do.
    function labels() {
        return Fields.map(field => document.querySelector(`label[for="${field}"]`).textContent.replace(/:$/, ''))
            .join('\n');
    }

    function typed() {
        return Fields.map(field => $(field).value);
    }

    function showRefusal(element, text) {
        element.textContent = text || '';
        element.hidden = !text;
    }

    function showList(list, items, render) {
        list.replaceChildren(...items.map(item => {
            const entry = document.createElement('li');
            render(entry, item);
            return entry;
        }));
    }

    // The picture twice, drawn for a wide place and for a phone's; the style sheet shows the one
    // that fits the figure's width.
    function showPicture(figure, wideText, narrowText) {
        figure.replaceChildren();
        figure.hidden = !wideText;
        if (!wideText)
            return;
        for (const [text, width] of [[wideText, 'wide'], [narrowText, 'narrow']]) {
            const svg = new DOMParser().parseFromString(text, 'image/svg+xml').documentElement;
            svg.setAttribute('role', 'img');
            svg.setAttribute('aria-label', svg.querySelector('title')?.textContent || figure.getAttribute('aria-label'));
            svg.classList.add(width);
            figure.append(document.importNode(svg, true));
        }
    }

    function showDetails(answer) {
        shown = answer;
        details.hidden = false;
        $('heading').textContent = answer.heading;
        showList($('findings'), answer.findings, (entry, finding) => {
            entry.className = finding.level;
            entry.textContent = finding.text;
        });
        $('summary').textContent = answer.summary.join('\n');
        $('summary').hidden = answer.summary.length === 0;
        showPicture($('picture'), answer.svg, answer.svg_narrow);
        $('copy-word').disabled = !answer.word;
        $('copy-define').disabled = !answer.word;
        copied.textContent = '';
    }

    function clearAlternatives() {
        $('alternatives').textContent = '';
        showPicture($('curves'), null, null);
        alternativesFor = null;
    }

    function clearResult() {
        $('log').textContent = '';
        $('notices').replaceChildren();
        $('table').textContent = '';
        clearAlternatives();
        details.hidden = true;
        shown = null;
    }

    // The address follows the result shown; a page opened from a file may not change its own.
    function followInAddress() {
        const address = new URL(window.location.href);
        const values = Object.fromEntries(Fields.map(field => [field, $(field).value]));
        values.quants = quants ? String(quants) : '';
        values.word = $('word').value.trim();
        for (const key of AddressKeys) {
            if (values[key])
                address.searchParams.set(key, values[key]);
            else
                address.searchParams.delete(key);
        }
        try {
            window.history.replaceState(null, '', address);
        } catch (refused) {
            // The result stands; only the link to it is not kept.
        }
    }

    // What the window's button (count 0) or its slider (a count) does.
    function calculate(count) {
        quants = count;
        const [dist, baud, mck] = typed();
        const answer = JSON.parse(core.calculate(dist, baud, mck, count, labels(), decimalSeparator));
        followInAddress();
        showRefusal($('refusal'), answer.refusal);
        if (answer.refusal) {
            clearResult();
            showDetails(answer.details);
            if (answer.field !== undefined) {
                const field = $(Fields[answer.field]);
                field.focus();
                field.select();
            }
            return;
        }
        $('log').textContent = answer.log;
        showList($('notices'), answer.notices, (entry, notice) => { entry.textContent = notice; });
        $('table').textContent = answer.table;
        // The alternatives stand while they are those of the fields; the slider does not change them.
        if (typed().join('\n') !== alternativesFor)
            clearAlternatives();
        showDetails(answer.details);
    }

    // The tool's text, each line a box of its own that wraps with a hanging indent; the lines of a
    // drawn bit (`drawing`, their numbers) keep their columns, together in a box that scrolls
    // sideways where it must. The text reads as the tool prints it, a line each.
    function showText(pre, text, drawing) {
        const lines = (text || '').split('\n');
        if (lines[lines.length - 1] === '')
            lines.pop();
        const drawn = new Set(drawing || []);
        const parts = [];
        let box = null;
        lines.forEach((line, number) => {
            const entry = document.createElement('span');
            entry.className = 'line';
            entry.textContent = line;
            if (!drawn.has(number)) {
                box = null;
                parts.push(entry, '\n');
                return;
            }
            if (!box) {
                box = document.createElement('span');
                box.className = 'drawing';
                parts.push(box);
            }
            box.append(entry, '\n');
        });
        pre.replaceChildren(...parts);
    }

    function recommend() {
        const [dist, baud, mck] = typed();
        const answer = JSON.parse(core.recommend(dist, baud, mck, quants, labels(), decimalSeparator));
        showRefusal($('refusal'), answer.refusal);
        if (answer.refusal) {
            clearResult();
            showDetails(answer.details);
            return;
        }
        showDetails(answer.details);
        showText($('alternatives'), answer.text, answer.drawing);
        showPicture($('curves'), answer.curves, answer.curves_narrow);
        alternativesFor = typed().join('\n');
        $('alternatives-part').open = Boolean(answer.text);
    }

    function decode() {
        const [dist, baud, mck] = typed();
        const answer = JSON.parse(core.decode($('word').value.trim(), dist, baud, mck, labels()));
        showRefusal($('decode-refusal'), answer.refusal);
        showText($('decoded'), answer.text, answer.drawing);
        $('decode-part').open = true;
        followInAddress();
    }

    // The clipboard API where the page may use it; the older command where it may not.
    async function copy(text, what) {
        try {
            await navigator.clipboard.writeText(text);
        } catch (refused) {
            const area = document.createElement('textarea');
            area.value = text;
            document.body.append(area);
            area.select();
            document.execCommand('copy');
            area.remove();
        }
        copied.textContent = `Copied ${what}.`;
    }

    function showSliderCount() {
        sliderShown.textContent = `${slider.value} quanta per bit`;
    }

    // The page opens on the result its address names, or on the automatic choice at the fields'
    // start values.
    function openOnAddress() {
        const address = new URL(window.location.href).searchParams;
        for (const field of Fields)
            if (address.has(field))
                $(field).value = address.get(field);
        const count = Number.parseInt(address.get('quants') || '', 10);
        const onSlider = count >= Number(slider.min) && count <= Number(slider.max);
        if (onSlider)
            slider.value = String(count);
        showSliderCount();
        calculate(onSlider ? count : 0);
        if (address.get('word')) {
            $('word').value = address.get('word');
            decode();
        }
        performance.mark('at91-first-result');
        document.documentElement.dataset.firstResultMs = String(Math.round(performance.now()));
    }

    inputs.addEventListener('submit', event => {
        event.preventDefault();
        calculate(0);
    });
    slider.addEventListener('input', () => {
        showSliderCount();
        calculate(Number(slider.value));
    });
    $('recommend').addEventListener('click', recommend);
    $('copy-word').addEventListener('click', () => shown && copy(shown.word, shown.word));
    $('copy-define').addEventListener('click', () => shown && copy(shown.c, 'the #define'));
    $('decode-form').addEventListener('submit', event => {
        event.preventDefault();
        decode();
    });

    At91Core().then(module => {
        const text = ['string', 'string', 'string', 'number', 'string', 'string'];
        core = {
            calculate: module.cwrap('at91_calculate', 'string', text),
            recommend: module.cwrap('at91_recommend', 'string', text),
            decode: module.cwrap('at91_decode', 'string', ['string', 'string', 'string', 'string', 'string']),
        };
        openOnAddress();
    }, failure => {
        showRefusal($('refusal'), `The calculator's code did not start in this browser: ${failure.message || failure}`);
    });
})();
