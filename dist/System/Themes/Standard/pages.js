/* Page functions of the Standard theme.
 *
 * The pages talk to the program only through window.external.ExGetAny(command), which answers at
 * once with a text. The page calls in index.htm (Wizard, SetFixedValues, Logo, Languages,
 * NavigationButtons) each get one semicolon parameter string of key=value items and write their
 * part of the page where they stand. Texts of the page come from the [HTML] section of the
 * current language through ExLangVal.
 */
(function () {
    'use strict';

    // ---- The program -------------------------------------------------------------------

    function ask(command) {
        try {
            var answer = window.external.ExGetAny(command);
            return answer === undefined || answer === null ? '' : String(answer);
        } catch (e) {
            return '';
        }
    }

    // A text of the page in the current language ([HTML] of the language text file).
    window.ExLangVal = function (k) {
        return ask('GetVal:' + k);
    };

    // ---- Small helpers -----------------------------------------------------------------

    // Windows-1252 bytes 0x80 to 0x9F; every other byte is the same code point.
    var CP1252_HIGH = [0x20AC, 0x81, 0x201A, 0x192, 0x201E, 0x2026, 0x2020, 0x2021, 0x2C6, 0x2030, 0x160,
        0x2039, 0x152, 0x8D, 0x17D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x2DC, 0x2122, 0x161, 0x203A, 0x153, 0x9D, 0x17E, 0x178];

    // Whether the program can store a character: it keeps visitor text in Windows-1252.
    function storable(ch) {
        if (ch.length !== 1) return false;
        var c = ch.charCodeAt(0);
        return c < 0x80 || (c >= 0xA0 && c <= 0xFF) || CP1252_HIGH.indexOf(c) >= 0;
    }

    // "%" and two hex digits stand for one Windows-1252 byte; anything else stays as it is.
    function decodeCp1252Percent(text) {
        return String(text).replace(/%([0-9A-Fa-f]{2})/g, function (m, hex) {
            var b = parseInt(hex, 16);
            return String.fromCharCode(b >= 0x80 && b <= 0x9F ? CP1252_HIGH[b - 0x80] : b);
        });
    }

    // A semicolon (or TAB) parameter string as an object; names are kept in lower case.
    function parseParams(text) {
        var result = {};
        String(text || '').split(/[;\t]/).forEach(function (item) {
            var eq = item.indexOf('=');
            if (eq <= 0) return;
            var value = item.substring(eq + 1);
            if (value !== '') result[item.substring(0, eq).toLowerCase()] = value;
        });
        return result;
    }

    function splitList(text) {
        return String(text || '').split(/[;\t]/).filter(function (s) { return s !== ''; });
    }

    function isSet(value) {
        return value !== undefined && value !== '' && value > '0';
    }

    function esc(text) {
        return String(text).replace(/[&<>"']/g, function (c) {
            return { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c];
        });
    }

    function px(value) {
        return /^\d+$/.test(value) ? value + 'px' : value;
    }

    // A typed value as it may be sent: no ";", TAB, CR or LF, no blanks at either end.
    function cleanValue(text) {
        return String(text).replace(/[;\t\r\n]/g, '').trim();
    }

    function fileUrl(path) {
        if (!path) return '';
        var p = path.replace(/\\/g, '/');
        if (!/^\//.test(p)) p = '/' + p;
        return 'file://' + encodeURI(p).replace(/#/g, '%23').replace(/\?/g, '%3F');
    }

    var LANG_CODES = {
        svenska: 'sv', english: 'en', engelska: 'en', norsk: 'nb', dansk: 'da', suomi: 'fi', finska: 'fi',
        deutsch: 'de', tyska: 'de', francais: 'fr', 'fran\u00e7ais': 'fr', espanol: 'es', 'espa\u00f1ol': 'es',
        nederlands: 'nl', polski: 'pl', italiano: 'it'
    };

    function setPageLanguage() {
        var code = LANG_CODES[ask('CurrentLanguage').toLowerCase()];
        if (code) document.documentElement.lang = code;
    }

    // ---- Page state --------------------------------------------------------------------

    var state = {
        fields: [],          // the page field list
        names: {},           // field name (lower case) -> display name
        values: {},          // field name -> value typed or chosen
        fixed: {},           // field name (lower case) -> fixed value
        motId: '',           // the chosen host's id
        step: 0,
        wizard: {},
        nav: {},
        message: null,
        finishing: false,    // "Done" is sent and not answered with a message
        inputs: {}
    };

    function key(name) { return String(name).toLowerCase(); }

    // The signature step stands beside the photo step; both come from the page field "Image".
    // No field name of the visitor table starts with "#".
    var SIGNATURE_STEP = '#signature';

    // The page field a step belongs to, as the program knows it.
    function pageField(step) { return step === SIGNATURE_STEP ? 'Image' : step; }

    function isPicture(kind) { return kind === 'photo' || kind === 'signature'; }

    function displayName(field) {
        if (field === SIGNATURE_STEP) return ask('Displayname:Signatur') || 'Signatur';
        var n = state.names[key(field)];
        if (n) return n;
        n = ask('Displayname:' + field);
        return n || field;
    }

    function kindOf(field) {
        if (field === SIGNATURE_STEP) return 'signature';
        var k = key(field);
        if (k === 'arende') return 'choice';
        if (k === 'mottagare') return 'host';
        if (k === 'image') return 'photo';
        if (k === 'extra utskrift' || k === 'internetaccess') return 'yesno';
        if (k === 'confirm') return 'confirm';
        return 'text';
    }

    function loadState() {
        state.fields = splitList(ask('GetVal:Fields'));
        var names = parseParams(decodeCp1252Percent(ask('GetVal:FieldNames')));
        state.names = names;
        if (!names['image'] && names['bildimport']) names['image'] = names['bildimport'];
        if (!names['confirm'] && names['godk\u00e4nn']) names['confirm'] = names['godk\u00e4nn'];
        state.photoMethod = ask('PhotoMethod');
        state.signatureMethod = ask('SignatureMethod');
        state.useCheckHits = ask('UseCheckHits') === '1';
    }

    // A capture method code that takes a picture (4 is none).
    function takesPicture(method) { return method !== '4' && method !== ''; }

    // The steps the visitor goes through: the page field list without fixed fields; "Image"
    // gives the photo step and the signature step, each only when its method takes a picture.
    function steps() {
        var list = [];
        state.fields.forEach(function (f) {
            if (state.fixed[key(f)] !== undefined) return;
            if (kindOf(f) !== 'photo') {
                list.push(f);
                return;
            }
            if (takesPicture(state.photoMethod)) list.push(f);
            if (takesPicture(state.signatureMethod)) list.push(SIGNATURE_STEP);
        });
        return list;
    }

    // ---- Messages ----------------------------------------------------------------------

    function showMessage(text) {
        var box = document.getElementById('wizMessage');
        if (!box) return;
        var inner = document.getElementById('wizMessageText');
        inner.textContent = text;
        box.hidden = !text;
    }

    // ---- Page calls ---------------------------------------------------------------------

    window.Logo = function (args) {
        var p = parseParams(args);
        var style = 'padding:' + px(p.padding || '8') + ';';
        if (p.height) style += 'height:' + px(p.height) + ';';
        else if (p.width) style += 'width:' + px(p.width) + ';';
        var cls = 'logo ' + (key(p.align || '') === 'left' ? 'logo-left' : 'logo-right');
        document.write('<div class="' + cls + '"><img id="imLogo" alt="" style="' + esc(style) + '"' +
            (p.file ? ' src="' + esc(p.file) + '"' : ' hidden') + '></div>');
    };

    window.Languages = function (args) {
        setPageLanguage();
        var p = parseParams(args);
        var languages = splitList(ask('Languages'));
        var current = key(ask('CurrentLanguage'));
        var showLabels = p.showlabels !== '0';
        var html = '<nav id="imLanguage" class="languages' + (isSet(p.border) ? ' BorderLineClass framed' : '') +
            '" aria-label="' + esc(ExLangVal('LanguageChoice')) + '"' + (languages.length < 2 ? ' hidden' : '') + '>';
        languages.forEach(function (lang, i) {
            var picture = ask('LanguageImage:' + lang);
            var style = p.height ? ' style="height:' + esc(px(p.height)) + '"' : '';
            html += '<button type="button" class="langbutton" data-lang="' + esc(lang) + '" lang="' + esc(LANG_CODES[key(lang)] || '') + '"' +
                (key(lang) === current ? ' aria-current="true"' : '') +
                (showLabels ? '' : ' aria-label="' + esc(lang) + '"') + style + '>' +
                (picture ? '<img alt="" src="' + esc(fileUrl(picture)) + '">' : '') +
                (showLabels || !picture ? '<span>' + esc(lang) + '</span>' : '') +
                (p.keylabels === '1' && i < 9 ? '<kbd>Alt+' + (i + 1) + '</kbd>' : '') + '</button>';
        });
        html += '</nav>';
        document.write(html);
        state.languageKeys = p.keylabels === '1';
        Array.prototype.forEach.call(document.querySelectorAll('#imLanguage .langbutton'), function (b) {
            b.addEventListener('click', function () { ask('SetLanguage:' + b.getAttribute('data-lang')); });
        });
    };

    window.SetFixedValues = function (args) {
        String(args || '').split(/[;\t]/).forEach(function (item) {
            var eq = item.indexOf('=');
            if (eq <= 0) return;
            var name = item.substring(0, eq), value = item.substring(eq + 1);
            if (value === '') return;
            state.fixed[key(name)] = value;
        });
        if (state.rendered) render();
    };

    window.Wizard = function (args) {
        state.wizard = parseParams(args);
        setPageLanguage();
        loadState();
        var w = state.wizard;
        var framed = isSet(w.border);
        var width = w.twidth || '70%';
        document.write(
            '<main id="wizMain" class="wizard' + (w.orientation === 'horizontal' ? ' horizontal' : '') + '" style="width:' +
            esc(width) + '">' +
            (framed ? '<div class="BorderLineClass framed"><div class="BorderFillClass"><div class="BorderInnerClass">' +
                '<div class="BorderInnerObject" id="wizCard">' : '') +
            '<h1 class="Header1">' + esc(ExLangVal('Welkara')) + '</h1>' +
            '<p class="Header2">' + esc(ExLangVal('input data')) + '</p>' +
            '<ol class="progress" id="wizProgress" aria-hidden="true"></ol>' +
            '<form id="wizForm" class="wizardback" autocomplete="off" novalidate></form>' +
            '<div id="wizMessage" class="MessBorderLineClass" hidden><div class="MessBorderFillClass">' +
            '<div class="MessBorderInnerClass"><table role="presentation"><tr><td id="wizMessageText" role="alert">' +
            '</td></tr></table></div></div></div>' +
            (framed ? '</div></div></div></div>' : '') +
            '</main>');
        var form = document.getElementById('wizForm');
        form.addEventListener('submit', function (e) { e.preventDefault(); next(); });
        watchAdminCorner();
        state.rendered = true;
        render();
    };

    // The way to the administrator: a press held for three seconds in the top left corner of the
    // start page asks the program for the administrator login (its password prompt; with no
    // password set the program opens nothing). Nothing covers the corner: whatever lies there
    // keeps its clicks.
    var ADMIN_CORNER_PX = 64;
    var ADMIN_HOLD_MS = 3000;

    function watchAdminCorner() {
        var timer = null;
        function cancel() {
            if (timer) clearTimeout(timer);
            timer = null;
        }
        function inCorner(e) { return e.clientX < ADMIN_CORNER_PX && e.clientY < ADMIN_CORNER_PX; }
        document.addEventListener('pointerdown', function (e) {
            cancel();
            if (!inCorner(e)) return;
            timer = setTimeout(function () {
                timer = null;
                ask('Admin:');
            }, ADMIN_HOLD_MS);
        });
        document.addEventListener('pointermove', function (e) { if (timer && !inCorner(e)) cancel(); });
        document.addEventListener('pointerup', cancel);
        document.addEventListener('pointercancel', cancel);
    }

    window.NavigationButtons = function (args) {
        var p = parseParams(args);
        state.nav = p;
        var style = p.width ? ' style="width:' + esc(px(p.width)) + '"' : '';
        var keys = p.keylabels === '1';
        document.write(
            '<div class="navigation' + (isSet(p.border) ? ' BorderLineClass framed' : '') + '">' +
            '<button type="button" id="btCancel" class="navbutton secondary"' + style + '>' +
            esc(ExLangVal('Cancel')) + (keys ? '<kbd>Esc</kbd>' : '') + '</button>' +
            '<button type="button" id="btPrior" class="navbutton secondary"' + style + '>' +
            esc(ExLangVal('Prior')) + '</button>' +
            '<button type="button" id="btNext" class="navbutton primary"' + style + '>' +
            '<span id="btNextText">' + esc(ExLangVal('Next')) + '</span>' + (keys ? '<kbd>Enter</kbd>' : '') +
            '</button></div>');
        // The buttons belong at the foot of the form's card when the page has one.
        var card = document.getElementById('wizCard') || document.getElementById('wizMain');
        var navigation = document.getElementById('btCancel').parentNode;
        if (card) card.appendChild(navigation);
        document.getElementById('btCancel').addEventListener('click', restart);
        document.getElementById('btPrior').addEventListener('click', prior);
        document.getElementById('btNext').addEventListener('click', next);
        updateButtons();
    };

    // Esc starts over; Alt and a digit choose a language when the language keys are shown.
    window.doExit = function (e) {
        e = e || window.event;
        if (!e) return;
        if (e.key === 'Escape' || e.keyCode === 27) {
            restart();
        } else if (state.languageKeys && e.altKey && /^[1-9]$/.test(e.key)) {
            var b = document.querySelectorAll('#imLanguage .langbutton')[Number(e.key) - 1];
            if (b) b.click();
        }
    };

    function restart() {
        ask('Restart');
    }

    // Whether a visitor has begun a registration here: a step past the first, or a value typed
    // or chosen. The program asks before it shows the start page again for new settings.
    window.RegistrationInProgress = function () {
        if (state.step > 0) return true;
        for (var f in state.values) {
            if (state.values[f]) return true;
        }
        var el = document.getElementById('fld' + state.step);
        return !!(el && el.tagName === 'INPUT' && el.type !== 'hidden' && cleanValue(el.value) !== '');
    };

    // ---- The steps ----------------------------------------------------------------------

    function currentField() {
        return steps()[state.step];
    }

    function render() {
        var form = document.getElementById('wizForm');
        if (!form) return;
        var list = steps();
        if (state.step >= list.length) state.step = Math.max(0, list.length - 1);
        var field = list[state.step];
        showMessage('');
        renderProgress(list);
        form.innerHTML = '';
        if (field === undefined) {
            updateButtons();
            return;
        }
        var kind = kindOf(field);
        var id = 'fld' + state.step;
        var info = ask('FieldInfo:' + (kind === 'photo' ? 'Bildimport' : kind === 'signature' ? 'Signatur' :
            kind === 'confirm' ? 'Godk\u00e4nn' : field));
        var w = state.wizard;
        var table = document.createElement('table');
        table.className = 'current';
        table.setAttribute('role', 'presentation');
        var labelHtml = '<label for="' + id + '" id="' + id + 'Label"' +
            (w.labelinside === '1' && (kind === 'text' || kind === 'host') ? ' class="visually-hidden"' : '') + '>' +
            esc(displayName(field)) + (ask('Must:' + pageField(field)) === '1' ? ' <span class="must" aria-hidden="true">*</span>' : '') +
            '</label>';
        var control = controlHtml(field, kind, id);
        var infoHtml = info ? '<div class="FieldInfo" id="' + id + 'Info"' + infoStyle() + '>' + esc(info) + '</div>' : '';
        if (w.orientation === 'horizontal') {
            table.innerHTML = '<tr><td class="labelcell">' + labelHtml + '</td><td class="inputcell">' + control +
                (w.fialign === 'right' ? '' : infoHtml) + '</td>' +
                (w.fialign === 'right' ? '<td class="infocell">' + infoHtml + '</td>' : '') + '</tr>';
        } else {
            table.innerHTML = '<tr><td class="labelcell">' + labelHtml + '</td></tr><tr><td class="inputcell">' + control +
                (w.fialign === 'right' ? '' : infoHtml) + '</td>' +
                (w.fialign === 'right' ? '<td class="infocell">' + infoHtml + '</td>' : '') + '</tr>';
        }
        form.appendChild(table);
        wireControl(field, kind, id);
        ask('GoPage:' + pageField(field));
        updateButtons();
        focusStep(kind, id);
    }

    function infoStyle() {
        var w = state.wizard, s = '';
        if (w.fialign === 'right') s += 'width:' + (/^\d+%$/.test(w.fiwidth || '') ? w.fiwidth : '30%') + ';';
        if (/^\d+$/.test(w.fiheight || '')) s += 'min-height:' + w.fiheight + 'px;';
        return s ? ' style="' + s + '"' : '';
    }

    function renderProgress(list) {
        var ol = document.getElementById('wizProgress');
        if (!ol) return;
        ol.innerHTML = '';
        list.forEach(function (f, i) {
            var li = document.createElement('li');
            li.className = i === state.step ? 'wizardnumcolor active' : (i < state.step ? 'done' : '');
            li.textContent = String(i + 1);
            ol.appendChild(li);
        });
    }

    function inputHeight() {
        var h = parseInt(state.wizard.height || '64', 10);
        return ' style="height:' + Math.max(48, isNaN(h) ? 64 : h) + 'px"';
    }

    function controlHtml(field, kind, id) {
        var value = state.values[field] || '';
        var described = ' aria-describedby="' + id + 'Info"';
        var placeholder = state.wizard.labelinside === '1' ? ' placeholder="' + esc(displayName(field)) + '"' : '';
        if (kind === 'text' || kind === 'host') {
            var auto = kind === 'host' || ask('Auto:' + field) === '1';
            return '<div class="combo"><input type="text" id="' + id + '" name="' + esc(field) + '" value="' + esc(value) +
                '"' + inputHeight() + ' aria-describedby="' + id + 'Info ' + id + 'Refused"' + placeholder +
                ' spellcheck="false" autocomplete="off"' +
                (auto ? ' role="combobox" aria-autocomplete="list" aria-expanded="false" aria-controls="' + id + 'List"' : '') +
                (ask('Must:' + field) === '1' ? ' aria-required="true"' : '') + '>' +
                (auto ? '<ul class="suggestions" id="' + id + 'List" role="listbox" hidden></ul>' : '') + '</div>' +
                '<div class="refused" id="' + id + 'Refused" role="alert" hidden></div>';
        }
        if (kind === 'choice') {
            var names = parseParams(ask('ArendeNames'));
            var html = '<div class="choices" id="' + id + '" role="radiogroup" aria-labelledby="' + id + 'Label"' + described + '>';
            splitList(ask('ArendeList')).forEach(function (c) {
                var shown = names[key(c)] || c;
                html += '<button type="button" class="choice" role="radio" data-value="' + esc(c) + '" aria-checked="' +
                    (value === c ? 'true' : 'false') + '">' + esc(shown) + '</button>';
            });
            return html + '</div>';
        }
        if (kind === 'yesno') {
            return '<div class="choices" id="' + id + '" role="radiogroup" aria-labelledby="' + id + 'Label"' + described + '>' +
                '<button type="button" class="choice" role="radio" data-value="1" aria-checked="' + (value === '1') + '">' +
                esc(ExLangVal('Yes')) + '</button>' +
                '<button type="button" class="choice" role="radio" data-value="0" aria-checked="' + (value === '0') + '">' +
                esc(ExLangVal('No')) + '</button></div>';
        }
        if (isPicture(kind)) {
            // A photo is 3:4 and shown twice the set height; a signature is 4:1 and shown at it.
            var h = Math.max(Number(/^\d+$/.test(state.wizard.pheight || '') ? state.wizard.pheight : '100'), 1);
            var picture = state[kind];
            return '<div class="photo ' + kind + '"><img id="' + id + 'Picture" alt="" style="height:' +
                (kind === 'photo' ? h * 2 : h) + 'px"' +
                (picture ? ' src="' + esc(fileUrl(picture) + '?' + Date.now()) + '"' : ' hidden') + '>' +
                '<button type="button" class="navbutton primary" id="' + id + '"' + described + '>' +
                esc(kind === 'photo' ? ExLangVal('PhotoButton') : ExLangVal('SignatureButton')) + '</button></div>';
        }
        // The summary before the registration is sent.
        var rows = '';
        steps().forEach(function (f) {
            var k = kindOf(f);
            if (k === 'confirm' || isPicture(k)) return;
            var v = state.values[f] || '';
            if (k === 'yesno') v = v === '1' ? ExLangVal('Yes') : v === '0' ? ExLangVal('No') : '';
            if (k === 'choice') v = parseParams(ask('ArendeNames'))[key(v)] || v;
            rows += '<tr><td class="summaryname">' + esc(displayName(f)) + '</td><td>' + esc(v) + '</td></tr>';
        });
        return '<table class="notcurrent summary" id="' + id + '" tabindex="-1"' + described + '>' + rows + '</table>';
    }

    function wireControl(field, kind, id) {
        var el = document.getElementById(id);
        if (!el) return;
        if (kind === 'text' || kind === 'host') {
            var caseRule = ask('Case:' + field);
            el.addEventListener('input', function () {
                refuseUnstorable(el, id);
                if (caseRule === 'AA') {
                    var pos = el.selectionStart;
                    el.value = el.value.toUpperCase();
                    el.setSelectionRange(pos, pos);
                }
                state.values[field] = el.value;
                if (kind === 'host') state.motId = '';
            });
            if (el.getAttribute('role') === 'combobox') wireSuggestions(field, kind, el);
        } else if (kind === 'choice' || kind === 'yesno') {
            Array.prototype.forEach.call(el.querySelectorAll('.choice'), function (b, i, all) {
                b.addEventListener('click', function () {
                    state.values[field] = b.getAttribute('data-value');
                    Array.prototype.forEach.call(all, function (o) { o.setAttribute('aria-checked', String(o === b)); });
                    next();
                });
                b.addEventListener('keydown', function (e) {
                    var d = e.key === 'ArrowDown' || e.key === 'ArrowRight' ? 1 : e.key === 'ArrowUp' || e.key === 'ArrowLeft' ? -1 : 0;
                    if (!d) return;
                    e.preventDefault();
                    all[(i + d + all.length) % all.length].focus();
                });
            });
        } else if (isPicture(kind)) {
            el.addEventListener('click', function () {
                var path = ask(kind === 'photo' ? 'ImportPhoto' : 'ImportSignature');
                if (!path) return;
                state[kind] = path;
                var img = document.getElementById(id + 'Picture');
                img.src = fileUrl(path) + '?' + Date.now();
                img.hidden = false;
            });
        }
    }

    // Characters the program cannot store are taken out of a field as they come, and the field
    // tells which and why; the next input without any takes the message away.
    function refuseUnstorable(el, id) {
        var kept = '', refused = '';
        Array.from(el.value).forEach(function (ch) {
            if (storable(ch)) kept += ch;
            else if (refused.indexOf(ch) < 0) refused += ch;
        });
        var note = document.getElementById(id + 'Refused');
        if (!refused) {
            if (note && !note.hidden) {
                note.hidden = true;
                note.removeAttribute('data-seen');
                el.removeAttribute('aria-invalid');
            }
            return;
        }
        var caret = Math.max(0, (el.selectionStart || 0) - (el.value.length - kept.length));
        el.value = kept;
        el.setSelectionRange(caret, caret);
        if (!note) return;
        var text = ExLangVal('CharRefused') ||
            'Tecken som inte kan sparas togs bort: %s. Skriv med latinska bokst\u00e4ver.';
        note.textContent = text.indexOf('%s') >= 0 ? text.replace('%s', refused) : text;
        note.removeAttribute('data-seen');
        note.hidden = false;
        el.setAttribute('aria-invalid', 'true');
    }

    function focusStep(kind, id) {
        var el = document.getElementById(id);
        if (!el) return;
        if (kind === 'choice' || kind === 'yesno') {
            el = el.querySelector('[aria-checked="true"]') || el.querySelector('.choice') || el;
        }
        if (kind === 'confirm') el = document.getElementById('btNext') || el;
        try { el.focus({ preventScroll: false }); } catch (e) { /* not focusable */ }
    }

    // ---- Suggestions --------------------------------------------------------------------

    var timer = null;

    function wireSuggestions(field, kind, input) {
        var list = document.getElementById(input.id + 'List');
        var active = -1;
        var escapeClosedList = false;

        function close() {
            list.hidden = true;
            list.innerHTML = '';
            input.setAttribute('aria-expanded', 'false');
            input.removeAttribute('aria-activedescendant');
            active = -1;
        }

        function choose(li) {
            input.value = li.getAttribute('data-value');
            state.values[field] = input.value;
            if (kind === 'host') state.motId = li.getAttribute('data-id') || '';
            close();
            input.focus();
        }

        function mark(i) {
            var items = list.querySelectorAll('li');
            if (!items.length) return;
            active = (i + items.length) % items.length;
            Array.prototype.forEach.call(items, function (li, n) { li.setAttribute('aria-selected', String(n === active)); });
            input.setAttribute('aria-activedescendant', items[active].id);
            items[active].scrollIntoView({ block: 'nearest' });
        }

        function query() {
            timer = null;
            var text = cleanValue(input.value);
            if (text === '') { close(); return; }
            var answer = ask('AutoComplete:fld=' + field + ';val=' + text + ';');
            if (answer === '-1') return;
            close();
            answer.split(/\r?\n/).forEach(function (line, n) {
                if (line === '' || /^Error: /.test(line)) return;
                var cols = line.split(';');
                var shown, id = '';
                if (kind === 'host') {
                    shown = cols[0];
                    id = cols.length > 3 ? cols[cols.length - 1] : '';
                } else if (key(field) === 'namn') {
                    shown = cols.filter(function (c) { return c !== ''; }).join(' ');
                } else {
                    shown = cols[0];
                }
                if (!shown) return;
                var li = document.createElement('li');
                li.id = input.id + 'Opt' + n;
                li.setAttribute('role', 'option');
                li.setAttribute('aria-selected', 'false');
                li.setAttribute('data-value', shown);
                li.setAttribute('data-id', id);
                li.textContent = shown;
                li.addEventListener('mousedown', function (e) { e.preventDefault(); });
                li.addEventListener('click', function () { choose(li); });
                list.appendChild(li);
            });
            if (list.children.length) {
                list.hidden = false;
                input.setAttribute('aria-expanded', 'true');
            }
        }

        input.addEventListener('input', function () {
            if (timer) clearTimeout(timer);
            timer = setTimeout(query, 300);
        });
        input.addEventListener('keydown', function (e) {
            if (list.hidden) return;
            if (e.key === 'ArrowDown') { e.preventDefault(); mark(active + 1); }
            else if (e.key === 'ArrowUp') { e.preventDefault(); mark(active - 1); }
            else if (e.key === 'Enter' && active >= 0) {
                e.preventDefault();
                choose(list.querySelectorAll('li')[active]);
            } else if (e.key === 'Escape') {
                escapeClosedList = true;
                close();
            }
        });
        // Esc that closed the list does not also start over (doExit listens to key-up).
        input.addEventListener('keyup', function (e) {
            if (e.key === 'Escape' && escapeClosedList) {
                escapeClosedList = false;
                e.stopPropagation();
            }
        });
        input.addEventListener('blur', function () { setTimeout(close, 150); });
    }

    // ---- Moving between steps -----------------------------------------------------------

    function updateButtons() {
        var list = steps();
        var prior = document.getElementById('btPrior');
        var nextText = document.getElementById('btNextText');
        if (prior) {
            prior.disabled = state.step === 0;
            prior.classList.toggle('opacity', state.step === 0);
        }
        if (nextText) nextText.textContent = state.step >= list.length - 1 ? ExLangVal('Finalize') : ExLangVal('Next');
    }

    function takeInput() {
        var field = currentField();
        if (field === undefined) return true;
        var el = document.getElementById('fld' + state.step);
        var kind = kindOf(field);
        if (el && (kind === 'text' || kind === 'host')) {
            state.values[field] = cleanValue(el.value);
            el.value = state.values[field];
        }
        if ((kind === 'text' || kind === 'host' || kind === 'choice') && ask('Must:' + field) === '1' &&
            !state.values[field]) {
            var text = ExLangVal('Required');
            showMessage(text.indexOf('%s') >= 0 ? text.replace('%s', displayName(field)) : text);
            if (el) el.focus();
            return false;
        }
        return true;
    }

    // Earlier visits of the same visitor fill the fields still empty.
    function checkHits() {
        if (!state.useCheckHits) return;
        var typed = '';
        Object.keys(state.values).forEach(function (f) {
            if (kindOf(f) === 'text' && state.values[f]) typed += f + '=' + cleanValue(state.values[f]) + ';';
        });
        if (!typed) return;
        var hit = parseParams(ask('CheckHits:' + typed));
        state.fields.forEach(function (f) {
            if (kindOf(f) === 'text' && !state.values[f] && hit[key(f)]) state.values[f] = hit[key(f)];
        });
    }

    function prior() {
        if (state.step === 0) return;
        takeInputQuietly();
        state.step--;
        render();
    }

    function takeInputQuietly() {
        var field = currentField();
        var el = document.getElementById('fld' + state.step);
        if (field !== undefined && el && el.tagName === 'INPUT') state.values[field] = cleanValue(el.value);
    }

    // A field that has just had characters taken out keeps its step for one press, so that the
    // visitor reads which (a name pasted and sent with Enter at once); the next press goes on.
    function holdForRefused() {
        var note = document.getElementById('fld' + state.step + 'Refused');
        if (!note || note.hidden || note.getAttribute('data-seen') === '1') return false;
        note.setAttribute('data-seen', '1');
        var el = document.getElementById('fld' + state.step);
        if (el) el.focus();
        return true;
    }

    function next() {
        if (state.finishing || holdForRefused()) return;
        if (!takeInput()) return;
        if (kindOf(currentField() || '') === 'text') checkHits();
        if (state.step < steps().length - 1) {
            state.step++;
            render();
            return;
        }
        finish();
    }

    // The registration as "Done:" items of page field names and values; the program answers with
    // an empty text, or with a message that stays on the page. It is sent once: a press while it
    // is sent or after the program took it does nothing (the program shows the next page).
    function finish() {
        var items = '';
        var sent = {};
        function add(name, value) {
            if (sent[key(name)]) return;
            sent[key(name)] = true;
            items += name + '=' + cleanValue(value) + ';';
        }
        state.fields.forEach(function (f) {
            var k = kindOf(f);
            if (k === 'confirm' || isPicture(k)) return;
            var v = state.fixed[key(f)] !== undefined ? state.fixed[key(f)] : state.values[f];
            if (v !== undefined && cleanValue(v) !== '') add(f, v);
            if (k === 'host') add('MotID', state.motId);
        });
        Object.keys(state.fixed).forEach(function (k) {
            if (k === 'arende' && !sent[k]) add('arende', state.fixed[k]);
        });
        state.finishing = true;
        var answer;
        try {
            answer = String(window.external.ExGetAny('Done:' + items) || '');
        } catch (e) {
            state.finishing = false;
            return;
        }
        if (answer !== '') {
            state.finishing = false;
            showMessage(answer);
        }
    }

    // ---- Result and check-out pages -----------------------------------------------------

    window.ResultPage = function () {
        setPageLanguage();
        var name = cleanValue((ask('GetPostVal:Fnamn') + ' ' + ask('GetPostVal:Enamn')));
        document.write('<main class="result wizardback" role="status">' +
            '<h1 class="Header1">' + esc(ExLangVal('Done')) + '</h1>' +
            (name ? '<p class="Header2">' + esc(ExLangVal('Welcome')) + ', ' + esc(name) + '</p>' : '') +
            '<p class="FieldInfo">' + esc(ExLangVal('DoneInfo')) + '</p>' +
            '<button type="button" class="navbutton primary" id="btStart">' + esc(ExLangVal('StartOver')) +
            '</button></main>');
        document.getElementById('btStart').addEventListener('click', restart);
        document.getElementById('btStart').focus();
    };

    window.CheckoutPage = function () {
        setPageLanguage();
        var picture = ask('CheckoutImage');
        document.write('<main class="result wizardback" role="status">' +
            '<h1 class="Header1">' + esc(ExLangVal('CheckOut')) + '</h1>' +
            (picture ? '<img class="checkoutimage" alt="" src="' + esc(fileUrl(picture)) + '">' : '') +
            '<p class="Header2">' + esc(ask('CheckoutEvent')) + '</p>' +
            '<p class="FieldInfo">' + esc(ask('CheckoutResult')) + '</p>' +
            '<button type="button" class="navbutton primary" id="btStart">' + esc(ExLangVal('StartOver')) +
            '</button></main>');
        document.getElementById('btStart').addEventListener('click', restart);
        document.getElementById('btStart').focus();
    };
})();
