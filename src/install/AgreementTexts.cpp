// The end-user agreement in English and French, in the small markup the
// agreement window reads: "# " the title, "## " a section, "- " a bullet.
#include "install/LicenseAgreementWindow.h"

// Holds the agreement as two string constants, one for each language, with the same fifteen
// numbered sections in the same order. They are raw literals, so line breaks and blank lines are
// part of the text, and plain double quotes need no escape; only a closing parenthesis followed
// directly by a double quote would end one early. The title follows the opening parenthesis at
// once, so no empty line comes before it. The sections on privacy and updates state what the
// program sends and installs, so a change in that behaviour has to be matched in both languages.
const QString LicenseAgreementWindow::text =
    QStringLiteral(R"(# Quillomar End-User License Agreement
Last changed: 11 October 2026

This agreement is between you and Corvane Labs, the maker of Quillomar. By clicking Agree, or by using Quillomar, you accept it. If you do not accept it, click Disagree and do not use Quillomar.

## 1. What you may do
You may install and use Quillomar on computers that you own or control, for your own work and for your organisation's work.

## 2. What you may not do
- Sell, rent or lend Quillomar, or offer it as a service to others.
- Remove or change the notices of its makers.
- Use Quillomar to break the law or the rights of others.

## 3. Ownership
Quillomar is licensed to you, not sold. Corvane Labs and its suppliers keep every right that this agreement does not give you.

## 4. Your files and rows
Quillomar opens, shows and arranges the applications, folders, files and web addresses that you give it. It does not change your files unless you ask it to, and it keeps its rows and settings in your home folder.

## 5. Privacy
Quillomar does not collect or send personal data. Searches, rows, settings and spoken commands stay on your computer.
- The update check asks the Quillomar web site, once a day, which version is the newest. It sends the version you use and nothing else.
- Website icons and web searches are asked of the sites you name.
- Quillomar AI uses a language model that you choose and run yourself.

## 6. Permissions
Quillomar asks for the permissions it needs to read keys, reach your folders and drives, and start at login. You can change them at any time in your system's settings.

## 7. Updates
Updates are offered, never installed without your OK. Quillomar never downloads or runs an installer by itself; the download opens in your browser.

## 8. Other software and services
Quillomar works with other programs, web sites and services. Their own terms apply to them, and Corvane Labs is not responsible for them.

## 9. Quillomar AI
Answers, rewrites and plans made by a language model can be wrong. Check them before you rely on them. Every change Quillomar AI makes to your rows can be undone.

## 10. No warranty
Quillomar is provided "as is", without warranty of any kind, to the extent the law allows. Corvane Labs does not promise that it is free of errors or that it will run without interruption.

## 11. Limitation of liability
To the extent the law allows, Corvane Labs is not liable for indirect or consequential damages, or for lost data, profits or time, arising from the use of Quillomar.

## 12. Ending this agreement
This agreement lasts until it ends. It ends by itself if you break it. You may end it at any time by removing Quillomar from your computers.

## 13. Changes to this agreement
When this agreement changes, Quillomar shows the new text and asks for your agreement again before you go on using it.

## 14. The law that applies
This agreement is governed by the law of the place where Corvane Labs has its seat, unless the law of your country gives you rights that cannot be waived.

## 15. The whole agreement
This is the whole agreement between you and Corvane Labs about Quillomar. If a part of it cannot be enforced, the rest stays in force.
)");

// Mirrors the English text section by section, with bullets in the same two sections, 2 and 5, so
// an edit to one language needs its counterpart in the other. The opening paragraph names the
// buttons Accepter and Refuser where the English one says Agree and Disagree; the labels on the
// window have to agree with these words. The change date is ordinary text, written out separately
// in each language. Accents, curved apostrophes and French quotation marks stand in the literal as
// they are, so the file's encoding must be kept when it is saved.
const QString LicenseAgreementWindow::textFrench =
    QStringLiteral(R"(# Contrat de licence utilisateur final de Quillomar
Dernière modification : 11 octobre 2026

Ce contrat est conclu entre vous et Corvane Labs, l’éditeur de Quillomar. En cliquant sur Accepter, ou en utilisant Quillomar, vous l’acceptez. Si vous ne l’acceptez pas, cliquez sur Refuser et n’utilisez pas Quillomar.

## 1. Ce que vous pouvez faire
Vous pouvez installer et utiliser Quillomar sur les ordinateurs que vous possédez ou dont vous avez la charge, pour votre travail et pour celui de votre organisation.

## 2. Ce que vous ne pouvez pas faire
- Vendre, louer ou prêter Quillomar, ou le proposer à d’autres comme service.
- Retirer ou modifier les mentions de ses auteurs.
- Utiliser Quillomar pour enfreindre la loi ou les droits d’autrui.

## 3. Propriété
Quillomar vous est concédé sous licence, non vendu. Corvane Labs et ses fournisseurs conservent tous les droits que ce contrat ne vous accorde pas.

## 4. Vos fichiers et vos rangées
Quillomar ouvre, affiche et range les applications, dossiers, fichiers et adresses web que vous lui confiez. Il ne modifie pas vos fichiers sans que vous le demandiez, et il garde ses rangées et ses réglages dans votre dossier personnel.

## 5. Confidentialité
Quillomar ne collecte ni n’envoie de données personnelles. Les recherches, les rangées, les réglages et les commandes vocales restent sur votre ordinateur.
- La recherche de mises à jour demande au site de Quillomar, une fois par jour, quelle est la version la plus récente. Elle n’envoie que la version que vous utilisez.
- Les icônes de sites et les recherches sur le web sont demandées aux sites que vous nommez.
- Quillomar AI utilise un modèle de langage que vous choisissez et faites tourner vous-même.

## 6. Autorisations
Quillomar demande les autorisations dont il a besoin pour lire les touches, accéder à vos dossiers et disques et démarrer à l’ouverture de session. Vous pouvez les modifier à tout moment dans les réglages de votre système.

## 7. Mises à jour
Les mises à jour sont proposées, jamais installées sans votre accord. Quillomar ne télécharge ni n’exécute jamais un programme d’installation de lui-même ; le téléchargement s’ouvre dans votre navigateur.

## 8. Autres logiciels et services
Quillomar fonctionne avec d’autres programmes, sites et services. Leurs propres conditions s’appliquent à eux, et Corvane Labs n’en est pas responsable.

## 9. Quillomar AI
Les réponses, réécritures et plans produits par un modèle de langage peuvent être faux. Vérifiez-les avant de vous y fier. Chaque modification que Quillomar AI apporte à vos rangées peut être annulée.

## 10. Absence de garantie
Quillomar est fourni « en l’état », sans garantie d’aucune sorte, dans la mesure permise par la loi. Corvane Labs ne promet pas qu’il soit exempt d’erreurs ni qu’il fonctionne sans interruption.

## 11. Limitation de responsabilité
Dans la mesure permise par la loi, Corvane Labs n’est pas responsable des dommages indirects ou consécutifs, ni des pertes de données, de bénéfices ou de temps, résultant de l’utilisation de Quillomar.

## 12. Fin du contrat
Ce contrat dure jusqu’à ce qu’il prenne fin. Il prend fin de lui-même si vous ne le respectez pas. Vous pouvez y mettre fin à tout moment en retirant Quillomar de vos ordinateurs.

## 13. Modifications du contrat
Lorsque ce contrat change, Quillomar affiche le nouveau texte et vous demande à nouveau votre accord avant que vous continuiez à l’utiliser.

## 14. Droit applicable
Ce contrat est régi par le droit du lieu où Corvane Labs a son siège, sauf si le droit de votre pays vous accorde des droits auxquels on ne peut renoncer.

## 15. Intégralité du contrat
Ce contrat constitue l’accord complet entre vous et Corvane Labs au sujet de Quillomar. Si une partie ne peut être appliquée, le reste demeure en vigueur.
)");
