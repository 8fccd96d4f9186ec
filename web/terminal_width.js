// The terminal's width: its columns follow the width it has, up to the
// widest line the program can write; on a narrow screen the font shrinks,
// down to 10 px, to the largest size at which the worked example's widest
// line fits. Where even 10 px is too wide for it, the report wraps anyway,
// and the font stays at 11 px, easier to read.

const reportWidth = 48; // the worked example's widest line, which a phone should show whole if it can
// The widest line the program can write: the banner with a name of 31
// bytes and the number -2147483648. Where the page has room for it, the
// terminal is that wide, so that no report wraps.
export const widestLine = 82;
const largest = 15;
const scrollbarWidth = 14; // the terminal's, beside its rows
const smallest = 10;

export class TerminalWidth {
    /**
     * @param {import('@xterm/xterm').Terminal} terminal
     * @param {import('@xterm/addon-fit').FitAddon} fit
     * @param {HTMLElement} container the terminal's element on the page
     * @param {(columns: number) => void} resized tells of new columns, the terminal resized to them
     */
    constructor(terminal, fit, container, resized) {
        this.terminal = terminal;
        this.fit = fit;
        this.resized = resized;
        this.spacing = spacingSample(container);
        this.refit = null; // the fit that waits for a resize to settle
        window.addEventListener('resize', () => this.fitLater());
        this.fittedSpacing = null; // the sample's spacing at the size the terminal was last fitted with
        new ResizeObserver(() => this.spacingResized()).observe(this.spacing);
    }

    // A fit that waits is made now, for the run to start at the width the
    // page has.
    reset() {
        if (this.refit === null)
            return;
        clearTimeout(this.refit);
        this.refit = null;
        this.fitWidth();
    }

    fitWidth() {
        let columns = this.columnsAt(this.fittingSize());
        if (columns < reportWidth)
            columns = this.columnsAt(11);
        columns = Math.max(20, Math.min(widestLine, columns));
        if (columns !== this.terminal.cols)
            this.resized(columns);
    }

    // The sample changed size: a style sheet that spaces text came or went,
    // or a fit tried its sizes. Only a spacing other than the one the
    // terminal was last fitted with asks for a fit, whether the style sheet
    // came before the sample was first observed or after.
    spacingResized() {
        if (this.sampleSpacing() !== this.fittedSpacing)
            this.fitLater();
    }

    fitLater() {
        clearTimeout(this.refit);
        this.refit = setTimeout(() => this.terminal.write('', () => {
            this.refit = null;
            this.fitWidth();
        }), 100);
    }

    // The largest size at which the report's width fits, else the
    // smallest. Each size tried lays the terminal out again, which a slow
    // phone feels: the steps start from the size the terminal has, and find
    // the same size as trying each from the largest down would.
    fittingSize() {
        const tried = new Map();
        const fits = (size) => {
            if (!tried.has(size))
                tried.set(size, this.columnsAt(size));
            return tried.get(size) >= reportWidth;
        };
        let size = Math.max(smallest, Math.min(largest, this.terminal.options.fontSize));
        if (fits(size)) {
            while (size < largest && fits(size + 1))
                ++size;
        } else {
            while (size > smallest && !fits(size))
                --size;
        }
        return size;
    }

    // Before the terminal opens, where laying it out costs nothing yet: the
    // size to start from, as the terminal would measure its cells (a
    // canvas's measure of its font) in the width the page gives it.
    startAt(container) {
        const { terminal } = this;
        const context = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(1, 1).getContext('2d') : null;
        if (!context)
            return;
        const available = parseInt(getComputedStyle(container).width) - scrollbarWidth;
        const ratio = window.devicePixelRatio;
        let size = largest;
        for (; size > smallest; --size) {
            context.font = `${size}px ${terminal.options.fontFamily}`;
            const cell = (context.measureText('W').width * ratio + Math.round(this.spacingAt(size) * ratio)) / ratio;
            if (Math.floor(available / cell) >= reportWidth)
                break;
        }
        terminal.options.fontSize = size;
        terminal.options.letterSpacing = this.spacingAt(size) * ratio;
    }

    /** @returns {number} the columns the terminal has room for at a font of `size` px */
    columnsAt(size) {
        const { terminal } = this;
        terminal.options.fontSize = size;
        this.fittedSpacing = this.spacingAt(size);
        terminal.options.letterSpacing = this.fittedSpacing * window.devicePixelRatio; // the terminal's, in the screen's pixels
        return this.fit.proposeDimensions()?.cols ?? widestLine;
    }

    spacingAt(size) {
        this.spacing.style.fontSize = `${size}px`;
        return this.sampleSpacing();
    }

    // The letter and word spacing of the sample at the size it has.
    sampleSpacing() {
        const { letterSpacing, wordSpacing } = getComputedStyle(this.spacing);
        return (parseFloat(letterSpacing) || 0) + (parseFloat(wordSpacing) || 0);
    }
}

// A person's own style sheet may space letters and words (as WCAG's text
// spacing asks a page to bear), and the terminal's characters with them:
// each cell then takes both spacings, at the font's size, so that a row of
// characters spaced so still fits in its columns. A sample of spaced text
// tells, and its width, when it changes, that a style sheet came or went.
function spacingSample(container) {
    const spacing = document.createElement('span');
    spacing.setAttribute('aria-hidden', 'true');
    spacing.style.cssText = 'position: absolute; visibility: hidden; white-space: pre;';
    spacing.textContent = 'a a';
    container.append(spacing);
    return spacing;
}
