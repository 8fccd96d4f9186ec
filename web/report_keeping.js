// The report kept once the program has ended: Copy puts it on the
// clipboard and Save makes a text file of it, exactly as the program wrote
// it; `kept`, a status, says when each is done.
const reportFile = 'personal-details-report.txt';

export function attachReportKeeping({ copy, save, kept }, report) {
    // Where the clipboard's interface is missing (a page over plain http),
    // by the browser's own copy of a selection.
    function copiedBySelection(text) {
        const holder = document.createElement('textarea');
        holder.value = text;
        holder.className = 'visually-hidden';
        document.body.append(holder);
        holder.select();
        const copied = document.execCommand('copy');
        holder.remove();
        copy.focus();
        return copied;
    }
    copy.addEventListener('click', async () => {
        try {
            await navigator.clipboard.writeText(report());
        } catch {
            if (!copiedBySelection(report())) {
                kept.textContent = 'The report could not be copied.';
                return;
            }
        }
        kept.textContent = 'The report is copied.';
    });
    save.addEventListener('click', () => {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([report()], { type: 'text/plain' }));
        link.download = reportFile;
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 60000); // the download has it by then
        kept.textContent = `The report is saved as ${reportFile}.`;
    });
}
