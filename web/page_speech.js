// What a screen reader is told. What the terminal would read out by itself
// comes all at once and late, and stays, a transcript that a screen
// reader's reading cursor meets beside the rows: the page says each prompt
// and the report itself, as they are shown, in its log (`spoken`), and
// names the text field by the prompt that waits. The run's first prompt is
// said by the focus that moves to the field, named by it.
export class PageSpeech {
    /**
     * @param {HTMLElement} spoken the page's log
     * @param {HTMLTextAreaElement} input the terminal's text field
     * @param {() => void} focus moves the focus to the terminal
     */
    constructor(spoken, input, focus) {
        this.spoken = spoken;
        this.input = input;
        this.focus = focus;
        this.reset();
    }

    reset() {
        this.unspoken = ''; // what the program wrote since the last announcement
        this.report = ''; // what it wrote after it last waited for an answer, once it has ended
        this.focusAtPrompt = true;
        this.input.setAttribute('aria-label', 'Terminal input');
    }

    /** @param {string} text what the program wrote */
    heard(text) {
        this.unspoken += text;
    }

    /** The program waits for an answer: its prompt is what it wrote last. */
    prompted() {
        const prompt = this.unspoken.slice(this.unspoken.lastIndexOf('\n') + 1).trim();
        if (prompt !== '')
            this.input.setAttribute('aria-label', prompt);
        if (this.focusAtPrompt && document.activeElement !== this.input) {
            this.focus();
            this.unspoken = '';
        } else {
            this.announce();
        }
        this.focusAtPrompt = false;
    }

    /**
     * The program has ended, its report on the screen.
     * @param {boolean} interrupted whether by Ctrl-C, which leaves no report
     */
    ended(interrupted) {
        const last = this.unspoken;
        this.announce();
        this.report = interrupted ? '' : last;
        this.input.setAttribute('aria-label', 'Terminal, the program has ended');
    }

    announce() {
        const said = this.unspoken.trim();
        this.unspoken = '';
        if (said === '')
            return;
        const item = document.createElement('p');
        item.textContent = said;
        this.spoken.replaceChildren(item);
    }
}
